/*
 * Turns the label's mouse events into clicked and hovered signals, accepting each event so it does
 * not pass on to the parent.
 */
#include "ClickLabel.h"

#include <QMouseEvent>

namespace belvor {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Tracking delivers moves with no button held, so hovered fires on plain hovering.
    setMouseTracking(true);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Only the last button up ends the press.
    if (!m_pressed || event->buttons() != Qt::NoButton)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit hovered();
}

} // namespace belvor
