#include "HotSpot.h"

#include "Tips.h"

#include <QMouseEvent>
#include <QPainter>

namespace belvor {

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

void HotSpot::mousePressEvent(QMouseEvent*) {
    m_doubleClick = false;
    emit pressed();
}

// The second press of a double click presses like the first, but its release
// is no click: the old forms gave a double click one Click only.
void HotSpot::mouseDoubleClickEvent(QMouseEvent*) {
    m_doubleClick = true;
    emit pressed();
}

void HotSpot::mouseMoveEvent(QMouseEvent*) {
    const QString text = hoverText();
    if (!text.isEmpty())
        writeTip(text);
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->buttons());
    const bool clickButton =
        event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    if (clickButton && !m_doubleClick && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace belvor
