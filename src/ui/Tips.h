#pragma once

#include <QString>

class QWidget;

namespace belvor {

// The tips window's text. A write loads the tips window (hidden) when it is
// not loaded, and never shows, raises or moves it.
void writeTip(const QString& text);
// The current tip text; empty when the tips window is not loaded.
QString tipText();
// Showts: places the tips window under `mainWindow` (30 twips in from its left
// edge, hanging from its bottom edge) and shows it.
void showTipsUnder(QWidget* mainWindow);

} // namespace belvor
