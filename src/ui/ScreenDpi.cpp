#include "ScreenDpi.h"

#include <QGuiApplication>
#include <QScreen>

namespace belvor {

qreal screenLogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() * screen->devicePixelRatio() : 96.0;
}

} // namespace belvor
