#pragma once

class QWidget;

namespace belvor {

// Moves the top-level `window`, frame included, to the middle of the primary
// screen's available area, as the program's windows open.
void moveToScreenCentre(QWidget* window);

} // namespace belvor
