/*
 * A label that turns red and bold while the pointer is over it and opens a mailto address when
 * clicked. A click counts only when the left-button press and its release both land on the label.
 */
#include "MailLink.h"

#include "FailureText.h"
#include "UrlOpener.h"
#include "UserDialogs.h"

#include <QMouseEvent>

namespace belvor {

MailLink::MailLink(QString address, QWidget* parent)
    : QLabel(QStringLiteral("Mail To Me:") + address, parent), m_address(std::move(address)) {
    QFont face(QStringLiteral("Liberation Sans")); // stands for Arial
    face.setPointSizeF(8.25);
    face.setUnderline(true);
    setFont(face);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // not highlight the link.
    setMouseTracking(true);
    setHot(false);
}

void MailLink::setHot(bool hot) {
    m_hot = hot;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, hot ? QColor(255, 0, 0) : QColor(0, 0, 0));
    setPalette(colours);
    QFont face = font();
    face.setBold(hot);
    setFont(face);
    // Bold text is wider, so the label is resized to fit its text each time it changes state.
    adjustSize();
}

void MailLink::mouseMoveEvent(QMouseEvent* event) {
    setHot(true);
    event->accept();
}

void MailLink::mousePressEvent(QMouseEvent* event) {
    // Any other button clears the flag, so a release after a right press never counts as a click.
    m_pressed = event->button() == Qt::LeftButton;
}

// A click is a press and a release over the link.
void MailLink::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // The flag is cleared on every release, so a later release cannot reuse an old press.
    m_pressed = false;
    if (!click)
        return;
    const QString address = QStringLiteral("mailto:") + m_address;
    // A refused address is only logged, as the old program said nothing.
    const Result opened = openAddress(address);
    // Only the too-long failure gets a warning dialog here; other refusals show nothing to the
    // person.
    if (!opened && opened.failure().kind == Failure::Kind::AddressTooLong)
        userDialogs().get().message(window(), failureText(opened.failure()),
                                    UserDialogs::Icon::Warning);
}

} // namespace belvor
