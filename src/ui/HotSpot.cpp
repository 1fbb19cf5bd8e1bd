/*
 * A mouse surface that paints its SkinPicture and turns raw mouse events into signals. Presses and
 * double-click presses both emit pressed, and every release emits released. ClickWatch decides
 * which release also emits clicked, and mouse tracking reports hover text without a button held.
 */
#include "HotSpot.h"

#include <QMouseEvent>
#include <QPainter>

namespace belvor {

bool ClickWatch::take(const QMouseEvent& event, const QRect& surface) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        // A fresh press forgets an earlier double click, so the next plain click counts again.
        m_doubleClick = false;
        return false;
    case QEvent::MouseButtonDblClick:
        m_doubleClick = true;
        return false;
    case QEvent::MouseButtonRelease:
        // Example: a press and release give a click; then a double-click press and its release
        // give false. A release outside the widget's rect gives no click either.
        return event.button() == Qt::LeftButton && !m_doubleClick &&
               surface.contains(event.position().toPoint());
    default:
        return false;
    }
}

HotSpot::HotSpot(QWidget* parent, const QString& name, const QRect& geometry,
                 const QString& toolTip)
    : QWidget(parent) {
    setObjectName(name);
    setGeometry(geometry);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setMouseTracking(true);
}

void HotSpot::setHoverText(const QString& text) {
    m_hoverText = [text] { return text; };
    setAccessibleDescription(text);
}

void HotSpot::setHoverText(std::function<QString()> text) {
    m_hoverText = std::move(text);
}

QString HotSpot::hoverText() const {
    return m_hoverText ? m_hoverText() : QString();
}

void HotSpot::setPicture(SkinPicture picture) {
    m_picture = std::move(picture);
    update();
}

void HotSpot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_picture.paint(painter);
}

void HotSpot::mousePressEvent(QMouseEvent* event) {
    m_clicks.take(*event, rect());
    emit pressed();
}

// The second press of a double click presses like the first.
void HotSpot::mouseDoubleClickEvent(QMouseEvent* event) {
    m_clicks.take(*event, rect());
    emit pressed();
}

void HotSpot::mouseMoveEvent(QMouseEvent*) {
    const QString text = hoverText();
    if (!text.isEmpty())
        emit hovered(text);
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event) {
    // released comes first and for any button; clicked follows only when ClickWatch accepts this
    // release.
    emit released(event->buttons());
    if (m_clicks.take(*event, rect()))
        emit clicked();
}

} // namespace belvor
