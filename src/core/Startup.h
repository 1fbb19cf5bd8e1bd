#pragma once

#include "CommandLine.h"
#include "ProgramState.h"

#include <QStringList>

namespace belvor {

// The skin's width in pixels, and the main window's width in twips made for
// it at 15 twips to the pixel.
inline constexpr int kSkinWidthPixels = 493;
inline constexpr int kWindowWidthTwips = 7395;

// True when a display of this logical DPI shows the skin at another width in
// twips than the window's: a large-font display, on which the program ends.
bool largeFontDisplay(qreal logicalDpi);

// The window side of start-up: the real windows in the program, a recorder
// in tests. Calls come in the order of the sequence.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // The display passed the large-font check: the main window takes its skin.
    virtual void applySkin() = 0;
    // Caption, icon and height of the still hidden main window.
    virtual void prepareMainWindow() = 0;
    virtual void showMainWindow() = 0;
    // The tips window, placed under the main window (Showts).
    virtual void showTips() = 0;
    // The conversion window; the main window stays hidden.
    virtual void showConversionWindow() = 0;
};

struct StartupInput {
    QString programFolder; // QCoreApplication::applicationDirPath()
    QStringList arguments; // without the program itself
    qreal logicalDpi = 96;
};

// The main window's load sequence; fills `state` as it goes. False when the
// large-font message ended the program: nothing after it has run (EndProgram
// has been called, which in a test may return).
bool runStartup(const StartupInput& input, StartupWindows& windows, ProgramState& state);

} // namespace belvor
