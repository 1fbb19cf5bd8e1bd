#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// Works the mouse on a shown window as the window system does: each event
// enters through the top-level window at a point, and Qt routes it to the
// widget under that point or to the widget that holds the mouse.
namespace pointer {

inline QPoint inWindow(QWidget* over, QPoint at) {
    return over->mapTo(over->window(), at);
}

inline QPoint middle(QWidget* over) {
    return over->rect().center();
}

inline void moveTo(QWidget* over, QPoint at) {
    QTest::mouseMove(over->window()->windowHandle(), inWindow(over, at));
}
inline void moveTo(QWidget* over) {
    moveTo(over, middle(over));
}

inline void press(QWidget* over, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(over->window()->windowHandle(), button, {}, inWindow(over, at));
}
inline void press(QWidget* over, Qt::MouseButton button = Qt::LeftButton) {
    press(over, middle(over), button);
}

inline void release(QWidget* over, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(over->window()->windowHandle(), button, {}, inWindow(over, at));
}
inline void release(QWidget* over, Qt::MouseButton button = Qt::LeftButton) {
    release(over, middle(over), button);
}

inline void click(QWidget* over, Qt::MouseButton button = Qt::LeftButton) {
    press(over, button);
    release(over, button);
}

} // namespace pointer
