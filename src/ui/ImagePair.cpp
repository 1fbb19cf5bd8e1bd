/*
 * Builds an image button from two sibling HotSpots under one parent: the down picture sits at
 * downPosition with the up picture's size. Both pictures forward presses, releases and hovers
 * here, where the up picture is hidden or shown and the mouse grab is held on the down picture.
 */
#include "ImagePair.h"

#include "HotSpot.h"

namespace belvor {

ImagePair::ImagePair(QWidget* parent, const QString& name, const QRect& upGeometry,
                     const QPoint& downPosition, const QString& toolTip)
    : QObject(parent), m_down(new HotSpot(parent, name + QStringLiteral("(1)"),
                                          QRect(downPosition, upGeometry.size()), toolTip)),
      m_up(new HotSpot(parent, name + QStringLiteral("(0)"), upGeometry, toolTip)) {
    setObjectName(name);
    for (HotSpot* picture : {m_up, m_down}) {
        connect(picture, &HotSpot::pressed, this, &ImagePair::press);
        connect(picture, &HotSpot::released, this, &ImagePair::release);
        connect(picture, &HotSpot::hovered, this, &ImagePair::hovered);
    }
}

bool ImagePair::isPressed() const {
    // The pressed state is kept only as the up picture's visibility; there is no separate flag.
    return m_up->isHidden();
}

void ImagePair::setPictures(const SkinPicture& up, const SkinPicture& down) {
    m_up->setPicture(up);
    m_down->setPicture(down);
}

void ImagePair::setHoverText(const QString& text) {
    m_up->setHoverText(text);
    m_down->setHoverText(text);
}

void ImagePair::setHoverText(const std::function<QString()>& text) {
    m_up->setHoverText(text);
    m_down->setHoverText(text);
}

void ImagePair::setAccessibleName(const QString& name) {
    m_up->setAccessibleName(name);
    m_down->setAccessibleName(name);
}

void ImagePair::press() {
    m_up->hide();
    // Hiding the picture that took the press drops Qt's implicit grab, so the
    // pressed picture takes the mouse until the release.
    if (QWidget::mouseGrabber() != m_down)
        m_down->grabMouse();
}

void ImagePair::release(Qt::MouseButtons buttonsHeld) {
    // The grab ends only once every button is up. With another button still held, the down picture
    // keeps the mouse, although the up picture shows again and triggered fires on each release.
    if (buttonsHeld == Qt::NoButton && QWidget::mouseGrabber() == m_down)
        m_down->releaseMouse();
    m_up->show();
    emit triggered();
}

} // namespace belvor
