#pragma once

#include "SkinPicture.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

namespace belvor {

class HotSpot;

// A small borderless window beside the main window, without a taskbar
// button: a background picture drawn unscaled from the top-left corner, a
// close spot (`Label1`) over the picture's close glyph, and the background as
// drag surface. Closing deletes the window; the next opening builds it anew.
class SideWindow : public QWidget {
    Q_OBJECT

public:
    // `title` says what the window is: its caption and the name a screen
    // reader announces. `picture` is an SVG resource; sizes and places are
    // pixels.
    SideWindow(const QString& objectName, const QString& title, QSize size, const QString& picture,
               QRect closeSpot);

    // Moves the window beside `mainWindow` (top edges aligned) and shows it.
    virtual void placeBeside(QWidget* mainWindow) = 0;

signals:
    // A text for the tips window, at a pointer move over a control.
    void tipWritten(const QString& text);

protected:
    // The open window of type W, built when there is none, placed beside
    // `mainWindow` and shown.
    template <class W, class... Args> static W* openOne(QWidget* mainWindow, Args&&... args) {
        static QPointer<W> open;
        if (!open)
            open = new W(std::forward<Args>(args)...);
        open->placeBeside(mainWindow);
        return open;
    }
    // Runs after the drag step on every pointer move over the background.
    virtual void pointerOverBackground() {}
    void paintEvent(QPaintEvent* event) override;
    // Shows the window at `left`, its top at the main window's top.
    void showAt(int left, QWidget* mainWindow);
    HotSpot* closeSpot() const { return m_close; }

private:
    SkinPicture m_picture;
    HotSpot* m_close = nullptr;
};

} // namespace belvor
