#pragma once

#include "DbusNotice.h"
#include "Startup.h"

#include <memory>

namespace belvor {

class MainWindow;
class MainWindowFace;

// The program's real windows behind the start-up sequence: the main window
// with its face, and the windows its buttons open. Each window's decoder
// plays on the real sound device. `state` must outlive the windows.
class ProgramWindows : public StartupWindows {
public:
    explicit ProgramWindows(ProgramState& state);
    ~ProgramWindows() override;

    MainWindow& mainWindow() { return *m_main; }

    void applySkin() override;
    void prepareMainWindow() override;
    void showMainWindow() override;
    void showTips() override;
    void showConversionWindow() override;

private:
    ProgramState& m_state;
    std::unique_ptr<MainWindow> m_main;
    MainWindowFace* m_face = nullptr; // owned by the main window
    DbusNotice m_notice;
};

} // namespace belvor
