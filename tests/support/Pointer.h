#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Works the mouse on a shown window as the window system does: each event
// enters through the top-level window at a point, and Qt routes it to the
// widget under that point or to the widget that holds the mouse. sendTo and
// `direct` instead hand events to one widget.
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

// One event straight to `target`, past the routing: for a position between
// pixels, or a move the window system would not deliver there.
inline void sendTo(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                   Qt::MouseButtons held) {
    QMouseEvent e(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Events handed to one widget as it receives them, with no routing on the
// way: a window moved by a drag does not shift the points that follow, and
// a move to where the pointer already is still arrives.
namespace direct {

inline void move(QWidget* target, QPoint at) {
    sendTo(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

// Press at `from`, move to `to` with the button held, release there.
inline void drag(QWidget* target, QPoint from, QPoint to) {
    sendTo(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendTo(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendTo(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Press, release, the second press as a double click, release.
inline void doubleClick(QWidget* target, QPoint at) {
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    sendTo(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

} // namespace direct

} // namespace pointer
