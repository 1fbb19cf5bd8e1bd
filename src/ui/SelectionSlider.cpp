/*
 * Extends QSlider with mouse signals and a selection mark painted over the base slider.
 * setSelStart and setSelLength only store their value and repaint. paintEvent maps the range ends
 * to pixel positions through trackPosition, which uses the style's handle rect so the mark lines
 * up with handle centres.
 */
#include "SelectionSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace belvor {

SelectionSlider::SelectionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
}

void SelectionSlider::setSelStart(qint32 start) {
    m_selStart = start;
    update();
}

void SelectionSlider::setSelLength(qint32 length) {
    m_selLength = length;
    update();
}

void SelectionSlider::mousePressEvent(QMouseEvent* event) {
    emit mousePressed();
    QSlider::mousePressEvent(event);
}

void SelectionSlider::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased();
    QSlider::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

int SelectionSlider::trackPosition(qint64 value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Example: width 200, handle 20, range 0–100, value 50: the span is 180 and the position 90,
    // and adding half the handle gives x 100, the handle's centre.
    const int span = width() - handle.width();
    const int clamped = int(std::clamp<qint64>(value, minimum(), maximum()));
    return handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), clamped, span);
}

void SelectionSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (m_selLength <= 0)
        return;
    const int from = trackPosition(m_selStart);
    // Widened to 64 bits so that start plus length cannot overflow. Both ends are clamped to the
    // range, and an empty clamped span draws nothing.
    const int to = trackPosition(qint64(m_selStart) + m_selLength);
    if (to <= from)
        return;
    // A band under the groove with a small stop at either end.
    QPainter painter(this);
    const QColor mark = palette().color(QPalette::Highlight);
    const int y = height() - 4;
    painter.fillRect(QRect(from, y, to - from, 2), mark);
    painter.fillRect(QRect(from, y - 3, 1, 5), mark);
    painter.fillRect(QRect(to - 1, y - 3, 1, 5), mark);
}

} // namespace belvor
