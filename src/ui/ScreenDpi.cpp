/*
 * Reads the primary screen's logical DPI, falling back to 96 when there is no primary screen.
 */
#include "ScreenDpi.h"

#include <QGuiApplication>
#include <QScreen>

namespace belvor {

qreal screenLogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

} // namespace belvor
