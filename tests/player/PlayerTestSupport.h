#pragma once

#include "ProgramState.h"
#include "ScriptedDialogs.h"
#include "StandIn.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLineEdit;

namespace belvor {
class MainWindow;
}

// What the player tests share: the shown main window, and small
// helpers that work the main window's controls as a person would.
namespace playertest {

// What init() and cleanup() of a test of the shown main window do: fresh
// program state, scripted dialogs, and a main window shown and exposed.
class WindowFixture {
public:
    // Whether the watch's start-up tick is let pass before the test begins.
    enum class FirstTick { Pending, Passed };

    belvor::ProgramState state;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<belvor::MainWindow> window;

    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    void setUp(FirstTick tick);
    void tearDown();

private:
    std::optional<testsupport::StandIn<belvor::UserDialogs>> m_dialogsIn;
};

// The enabled flags of Command1(0..8), then "|" and Sder's: "000101011|1".
QString flags(const belvor::MainWindow& window);

// Replaces a text box's contents by typing, as a person does.
void typeInto(QLineEdit* box, const QString& text);

// Chooses `path` in the open dialog through the open command.
void openThroughDialog(belvor::MainWindow& window, testsupport::ScriptedDialogs& dialogs,
                       const QString& path);

} // namespace playertest
