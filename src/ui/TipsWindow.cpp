#include "TipsWindow.h"

#include "HotSpot.h"
#include "OwnWindow.h"
#include "Twips.h"
#include "WindowDragger.h"

#include <QLabel>
#include <QPainter>
#include <QTextDocument>

namespace belvor {

namespace {

const QColor kTeal(0, 128, 128);
// The bottom pixel row lies below the 65-pixel picture: a shadow line.
const QColor kBelowPicture(0x1d, 0x31, 0x39);

// The box holds two lines, but Chinese text lays out in the CJK face, whose
// lines are taller than the window font's own (Noto Sans CJK: 1.45 em): the
// largest size, up to the window's, at which two lines of both fit whole,
// descenders included. The label lays out its text as this document does.
QFont twoLinesIn(QFont font, QSize box) {
    for (int pixels = QFontInfo(font).pixelSize(); pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        QTextDocument sample;
        sample.setDocumentMargin(0);
        sample.setDefaultFont(font);
        sample.setTextWidth(box.width());
        sample.setPlainText(QStringLiteral("提示信息gpÅ\n播放gjpqy"));
        if (sample.size().height() <= box.height())
            break;
    }
    return font;
}

} // namespace

TipsWindow::TipsWindow()
    : QWidget(nullptr, kOwnWindow | Qt::FramelessWindowHint),
      m_background({{QStringLiteral(":/art/tips.svg"), {}}}), m_text(new QLabel(this)),
      m_closeSpot(new HotSpot(this, QStringLiteral("Label2"), twipsRect(7050, 150, 165, 165))) {
    setObjectName(QStringLiteral("frmTsl"));
    keepOffTaskbar(this);
    setWindowTitle(QStringLiteral("提示信息窗口"));
    setAccessibleName(windowTitle());
    setFixedSize(twipsToPixels(7350), twipsToPixels(990));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBelowPicture);
    setPalette(palette);

    m_text->setObjectName(QStringLiteral("Label1"));
    m_text->setGeometry(twipsRect(360, 240, 6390, 510));
    m_text->setFont(twoLinesIn(font(), m_text->size()));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, kTeal);
    m_text->setPalette(textPalette);

    m_closeSpot->setHoverText(QStringLiteral("关闭提示信息窗口。"));
    m_closeSpot->setAccessibleName(QStringLiteral("关闭提示信息窗口"));
    connect(m_closeSpot, &HotSpot::hovered, this, &TipsWindow::setTip);
    connect(m_closeSpot, &HotSpot::clicked, this, &TipsWindow::unload);

    makeDragSurface(this, [this] { setTip(QStringLiteral("提示信息窗口。")); });
    makeDragSurface(m_text);
}

QString TipsWindow::tip() const {
    return m_text->text();
}

void TipsWindow::setTip(const QString& text) {
    m_text->setText(text);
}

void TipsWindow::showUnder(QWidget* mainWindow) {
    const QRect main = mainWindow->frameGeometry();
    move(main.left() + twipsToPixels(30), main.top() + main.height());
    show();
}

void TipsWindow::unload() {
    hide();
    m_text->clear();
}

void TipsWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_background.paint(painter);
}

} // namespace belvor
