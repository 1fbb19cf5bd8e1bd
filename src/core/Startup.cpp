/*
 * Runs start-up in order: program folder, the large-font check that may end the program, skin,
 * settings, command argument, then either the conversion window or the main window with tips.
 */
#include "Startup.h"

#include "EndProgram.h"
#include "SettingsFile.h"
#include "SettingsFolder.h"
#include "UserDialogs.h"

#include <cmath>

namespace belvor {

bool largeFontDisplay(qreal logicalDpi) {
    // At 96 DPI this is 15, and 493 × 15 = 7395 matches the window; at 120 DPI it is 12, giving
    // 5916, a large-font display.
    const qreal twipsPerPixel = 1440.0 / logicalDpi;
    return std::lround(kSkinWidthPixels * twipsPerPixel) != kWindowWidthTwips;
}

bool runStartup(const StartupInput& input, StartupWindows& windows, ProgramState& state) {
    state.AppDir = appDirFor(input.programFolder);

    if (largeFontDisplay(input.logicalDpi)) {
        userDialogs().get().message(
            nullptr,
            QStringLiteral("当 Windows 被设置为“大字体”显示时，Belvor 1.10将无法正确显示，"
                           "单击“确定”退出程序。"),
            UserDialogs::Icon::Warning);
        EndProgram();
        return false;
    }
    windows.applySkin();

    const QString commandLine = rebuiltCommandLine(state.AppDir, input.arguments);
    state.SettingsDir = settingsFolder(state.AppDir);
    state.IniPath = state.SettingsDir + QStringLiteral("Bvr.ini");
    // Needs IniPath, set just above.
    settingsfile::readStartupSettings(state);
    state.CommandArg = commandArgument(commandLine, state.AppDir);
    windows.prepareMainWindow();

    state.ConversionFiles = conversionFiles(state.CommandArg, input.arguments);
    if (!state.ConversionFiles.isEmpty()) {
        windows.showConversionWindow();
        return true;
    }
    windows.showMainWindow();
    // Any Start value but exactly 1, including a missing key's 0, shows the tips.
    if (state.NoTipsAtStart != 1)
        windows.showTips();
    return true;
}

} // namespace belvor
