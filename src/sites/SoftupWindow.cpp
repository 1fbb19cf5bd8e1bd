/*
 * Builds the download links panel as widgets and keeps them in step with a LinksPanel. Pointer
 * moves over a name reach the panel through eventFilter, and moves over the background through
 * pointerOverBackground. After either, showState redraws the underlines, the label places and the
 * dot from the panel's state. Button events on a name go to a ClickWatch, and a click opens that
 * entry's address.
 */
#include "SoftupWindow.h"

#include "HotSpot.h"
#include "Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace belvor {

namespace {

// The red dot: red fill, dotted red outline. It takes no mouse events, so the
// pointer over it is over the background.
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Dian"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::red);
        painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
        // Inset by half a pixel so the one-pixel outline falls inside the widget and is not
        // clipped.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

SoftupWindow::SoftupWindow()
    : SideWindow(QStringLiteral("Softup"), QStringLiteral("程序升级下载站点"),
                 twipsRect(0, 0, 1920, 4530).size(), QStringLiteral(":/art/linkspanel.svg"),
                 twipsRect(1680, 60, 180, 180)) {
    closeSpot()->setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(11);
    for (int i = 0; i < LinksPanel::EntryCount; ++i) {
        auto* label = new QLabel(LinksPanel::name(i), this);
        label->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        label->setToolTip(LinksPanel::toolTip(i));
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("QLabel { color: rgb(0, 128, 128); }"));
        label->setCursor(Qt::PointingHandCursor);
        // Tracking delivers moves with no button held, and the filter routes them to eventFilter
        // instead of the drag surface.
        label->setMouseTracking(true);
        label->installEventFilter(this);
        m_labels[i] = label;
    }
    m_dot = new Dot(this);
    m_dot->setGeometry(LinksPanel::DotLeft, m_panel.dotTop(), LinksPanel::DotSize,
                       LinksPanel::DotSize);
    showState();
}

SoftupWindow* SoftupWindow::openBeside(QWidget* mainWindow) {
    return openOne<SoftupWindow>(mainWindow);
}

void SoftupWindow::placeBeside(QWidget* mainWindow) {
    const QRect main = mainWindow->frameGeometry();
    // The left edge is the main frame's left plus its width, one pixel past QRect::right(): a
    // frame at x 100 and 800 wide puts the panel at 900.
    showAt(main.left() + main.width(), mainWindow);
}

int SoftupWindow::entryOf(QObject* label) const {
    const auto it = std::find(m_labels.begin(), m_labels.end(), label);
    // Answers -1 for any object that is not one of the labels, and eventFilter then passes its
    // events on.
    return it == m_labels.end() ? -1 : int(it - m_labels.begin());
}

bool SoftupWindow::eventFilter(QObject* watched, QEvent* event) {
    const int entry = entryOf(watched);
    if (entry < 0)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        emit tipWritten(m_panel.pointerOverEntry(entry));
        showState();
        return true;
    // A name is no drag surface: its presses stay with it. It opens on a
    // click, as the hot spots of the program.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // All three button events are consumed; the entry opens only when m_clicks.take answers
        // true for the event within the label's rect.
        if (m_clicks.take(*static_cast<QMouseEvent*>(event), m_labels[entry]->rect()))
            LinksPanel::open(entry);
        return true;
    default:
        return false;
    }
}

void SoftupWindow::pointerOverBackground() {
    m_panel.pointerOverBackground();
    showState();
}

void SoftupWindow::showState() {
    for (int i = 0; i < LinksPanel::EntryCount; ++i) {
        QLabel* label = m_labels[i];
        QFont font = label->font();
        font.setUnderline(m_panel.underlined(i));
        label->setFont(font);
        // Each label is as wide as its size hint and LabelHeight tall, at the place LinksPanel
        // gives for its entry.
        label->setGeometry(QRect(LinksPanel::labelPlace(i),
                                 QSize(label->sizeHint().width(), LinksPanel::LabelHeight)));
    }
    m_dot->move(LinksPanel::DotLeft, m_panel.dotTop());
    // The dot is moved even while hidden, so it is already in place when it is shown.
    m_dot->setVisible(m_panel.dotVisible());
}

} // namespace belvor
