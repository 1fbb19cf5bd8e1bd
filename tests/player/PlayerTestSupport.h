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
class FakeSoundOutput;
class MainWindow;
} // namespace belvor

// What the player tests share: the shown main window, and small
// helpers that work the main window's controls as a person would.
namespace playertest {

// What init() and cleanup() of a test of the shown main window do: fresh
// program state, scripted dialogs, and a main window shown and exposed,
// whose decoder plays on a fake device unless the test wants to hear it.
class WindowFixture {
public:
    // Whether the watch's start-up tick is let pass before the test begins.
    enum class FirstTick { Pending, Passed };
    enum class Sound { Fake, Device };

    belvor::ProgramState state;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<belvor::MainWindow> window;
    // The decoder's sound device with Sound::Fake (owned by the decoder), else null.
    belvor::FakeSoundOutput* fake = nullptr;

    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    void setUp(FirstTick tick, Sound sound = Sound::Fake);
    void tearDown();

private:
    std::optional<testsupport::StandIn<belvor::UserDialogs>> m_dialogsIn;
};

// The commands' enabled flags in Command1 order, then "|" and Sder's:
// "000101011|1". The hidden buttons must show the same flags.
QString flags(const belvor::MainWindow& window);

// Replaces a text box's contents by typing, as a person does.
void typeInto(QLineEdit* box, const QString& text);

// Chooses `path` in the open dialog through the open command.
void openThroughDialog(belvor::MainWindow& window, testsupport::ScriptedDialogs& dialogs,
                       const QString& path);

} // namespace playertest
