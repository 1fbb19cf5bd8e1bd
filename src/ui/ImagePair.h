#pragma once

#include <QObject>

#include <functional>

class QPoint;
class QRect;

namespace belvor {

class HotSpot;
class SkinPicture;

// An image button: picture 0 (up) lies over picture 1 (pressed), so picture 1
// shows only while picture 0 is hidden. A press with any button on either
// picture hides picture 0; the release comes back to the pressed button
// wherever the pointer is then, shows picture 0 again and triggers the
// button. The pictures are named "<name>(0)" and "<name>(1)".
class ImagePair : public QObject {
    Q_OBJECT
public:
    ImagePair(QWidget* parent, const QString& name, const QRect& upGeometry,
              const QPoint& downPosition, const QString& toolTip);

    HotSpot* picture(int index) const { return index == 0 ? m_up : m_down; }
    bool isPressed() const;

    void setPictures(const SkinPicture& up, const SkinPicture& down);
    void setHoverText(const QString& text);
    void setHoverText(const std::function<QString()>& text);
    void setAccessibleName(const QString& name);

signals:
    // Either picture's hover text, at each pointer move over it.
    void hovered(const QString& text);
    // Each release, once the up picture shows again.
    void triggered();

private:
    void press();
    void release(Qt::MouseButtons buttonsHeld);

    // Made in this order, so that the up picture lies on top.
    HotSpot* m_down = nullptr;
    HotSpot* m_up = nullptr;
};

} // namespace belvor
