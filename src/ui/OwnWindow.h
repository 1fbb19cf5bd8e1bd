#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace belvor {

// A window that stands beside the main window with no taskbar button of its
// own (the tips window, the side windows, the settings dialog, the conversion
// window) is a plain window, not a Qt::Tool or Qt::Dialog: Qt makes those
// transient for their owner or for its hidden group leader, and window
// managers (xfwm4; openbox for an owner) hide transients when the main window
// is minimized. Qt::Tool alone would not keep it off the taskbar either,
// since panels list utility windows.
inline constexpr Qt::WindowFlags kOwnWindow = Qt::Window;

// Keeps the top-level `window` off the taskbar and the pager each time it is
// shown: on X11 the _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER states that
// panels (tint2, xfce4-panel, Plasma) read, set before the window is mapped.
// Elsewhere (Wayland has no such hint) it does nothing.
void keepOffTaskbar(QWidget* window);

// Where the top-left corner of a window's frame goes so that the frame, the
// window of `size` with the window manager's `frame` around it, is centred on
// `owner` (the owner's frame geometry).
QPoint centredFramePosition(const QRect& owner, QSize size, const QMargins& frame);

// Shows `window` centred on `owner`, frame included. Before the first map the
// frame is not known yet: the window is placed with the frame the last such
// window got, and placed again at its first move within two seconds (the
// window manager framing it) if the frame differs. Without an owner it shows
// where Qt puts it.
void showCentredOn(QWidget* window, const QWidget* owner);

} // namespace belvor
