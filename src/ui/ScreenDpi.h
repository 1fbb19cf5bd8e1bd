#pragma once

#include <QtGlobal>

namespace belvor {

// The primary screen's logical DPI as Qt 6 reports it: 96 at the normal font
// size and on a desktop scaled to 125, 150 or 200 % (Qt scales the whole
// layout by the device pixel ratio, so nothing misfits), another value when
// fonts alone are enlarged (QT_FONT_DPI). Needs a QGuiApplication.
qreal screenLogicalDpi();

} // namespace belvor
