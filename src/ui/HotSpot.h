#pragma once

#include "SkinPicture.h"

#include <QWidget>

#include <functional>

namespace belvor {

// A mouse surface of a skinned window: transparent, or showing a picture.
// Its tooltip is also its accessible name. A pointer move over it writes its
// hover text into the tips window, also while a button is held. Any button
// presses and releases it; like the labels of the old forms, the left and
// the right button click it (press and release on it).
class HotSpot : public QWidget {
    Q_OBJECT
public:
    HotSpot(QWidget* parent, const QString& name, const QRect& geometry,
            const QString& toolTip = {});

    // Empty text, or no function, writes nothing. A fixed text is also the
    // accessible description; a text made at each move may change.
    void setHoverText(const QString& text);
    void setHoverText(std::function<QString()> text);
    QString hoverText() const;

    void setPicture(SkinPicture picture);

signals:
    void pressed();
    // `buttonsHeld` are the buttons still down after this release.
    void released(Qt::MouseButtons buttonsHeld);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<QString()> m_hoverText;
    SkinPicture m_picture;
    bool m_doubleClick = false;
};

} // namespace belvor
