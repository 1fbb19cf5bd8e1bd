#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

// Mouse events as the window system delivers them to one widget.
namespace mouse {

inline void send(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                 Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A pointer move with no button held.
inline void move(QWidget* target, QPoint pos) {
    send(target, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

// Press at `from`, move to `to` with the button held, release there.
inline void drag(QWidget* target, QPoint from, QPoint to) {
    send(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Press, release, the second press as a double click, release.
inline void doubleClick(QWidget* target, QPoint pos) {
    QTest::mouseClick(target, Qt::LeftButton, {}, pos);
    send(target, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
}

} // namespace mouse
