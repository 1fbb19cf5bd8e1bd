#pragma once

#include <QtGlobal>

namespace belvor {

// The primary screen's logical DPI as the desktop sets it (96 at the normal
// font size, 120 for large fonts; QT_FONT_DPI overrides it). Qt 6 turns that
// setting into a device pixel ratio and reports 96 logical DPI, so the ratio
// is multiplied back in. Needs a QGuiApplication.
qreal screenLogicalDpi();

} // namespace belvor
