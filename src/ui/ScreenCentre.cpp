/*
 * Centres using the frame geometry, so window decorations count in the size.
 */
#include "ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace belvor {

void moveToScreenCentre(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the window stays where it is.
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace belvor
