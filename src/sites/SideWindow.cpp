/*
 * Builds the shared frame of the side windows: the constructor sets up the unscaled picture, the
 * close spot and the drag surface, paintEvent draws the picture, and showAt is the last step of
 * each subclass's placeBeside.
 */
#include "SideWindow.h"

#include "HotSpot.h"
#include "OwnWindow.h"
#include "WindowDragger.h"

#include <QPainter>

namespace belvor {

SideWindow::SideWindow(const QString& objectName, const QString& title, QSize size,
                       const QString& picture, QRect closeSpot)
    : QWidget(nullptr, kOwnWindow | Qt::FramelessWindowHint), m_picture({{picture, QPointF()}}),
      m_close(new HotSpot(this, QStringLiteral("Label1"), closeSpot)) {
    Q_ASSERT_X(!m_picture.size().isEmpty(), "SideWindow", "background picture missing");
    setObjectName(objectName);
    keepOffTaskbar(this);
    setWindowTitle(title);
    setAccessibleName(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size);

    // No tooltip over the close glyph; a screen reader still names it.
    m_close->setAccessibleName(QStringLiteral("关闭"));
    // Closing goes through QWidget::close, so WA_DeleteOnClose deletes the window and the QPointer
    // in openOne becomes null.
    connect(m_close, &HotSpot::clicked, this, &QWidget::close);

    makeDragSurface(this, [this] { pointerOverBackground(); });
}

void SideWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_picture.paint(painter);
}

void SideWindow::showAt(int left, QWidget* mainWindow) {
    move(left, mainWindow->frameGeometry().top());
    show();
    raise();
}

} // namespace belvor
