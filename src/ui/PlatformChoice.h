#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace belvor {

// The Qt platform the program asks for in this environment, or an empty text
// to leave Qt its own choice. The skinned windows place themselves (dragging,
// side windows beside the main window, the tips strip under it), which a
// Wayland compositor forbids its clients: on a Wayland session the program
// runs through XWayland ("xcb") when an X display is there, else on
// "wayland", where windows are dragged by the compositor. A platform the user
// chose (QT_QPA_PLATFORM) always stands.
QByteArray chosenPlatform(const QProcessEnvironment& environment);

} // namespace belvor
