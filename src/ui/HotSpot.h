#pragma once

#include "SkinPicture.h"

#include <QWidget>

#include <functional>

class QMouseEvent;

namespace belvor {

// Tells the clicks in the mouse events of a surface: a left-button press and
// release on it. The second press of a double click is no new click: the old
// forms gave a double click one Click only.
class ClickWatch {
public:
    // Takes a press, double-click or release event of the surface; true for
    // the release that ends a click.
    bool take(const QMouseEvent& event, const QRect& surface);

private:
    bool m_doubleClick = false;
};

// A mouse surface of a skinned window: transparent, or showing a picture.
// Its tooltip is also its accessible name. A pointer move over it tells its
// hover text (hovered), also while a button is held. Any button
// presses and releases it; only the left button clicks it (press and release
// on it), so a right click ends, minimizes or starts nothing.
class HotSpot : public QWidget {
    Q_OBJECT
public:
    HotSpot(QWidget* parent, const QString& name, const QRect& geometry,
            const QString& toolTip = {});

    // Empty text, or no function, tells nothing. A fixed text is also the
    // accessible description; a text made at each move may change.
    void setHoverText(const QString& text);
    void setHoverText(std::function<QString()> text);
    QString hoverText() const;

    void setPicture(SkinPicture picture);

signals:
    void hovered(const QString& text);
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
    ClickWatch m_clicks;
};

} // namespace belvor
