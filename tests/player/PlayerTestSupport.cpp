#include "PlayerTestSupport.h"

#include "Decoder.h"
#include "FakeSoundOutput.h"
#include "MainWindow.h"
#include "ModuleSoundOutput.h"
#include "PlayerController.h"
#include "SelectionSlider.h"
#include "TestMedia.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace playertest {

WindowFixture::WindowFixture() = default;
WindowFixture::~WindowFixture() = default;

void WindowFixture::setUp(FirstTick tick, Sound sound) {
    state = {};
    dialogs = {};
    m_dialogsIn.emplace(belvor::userDialogs(), dialogs);
    std::unique_ptr<belvor::SoundOutput> output;
    if (sound == Sound::Fake) {
        auto device = std::make_unique<belvor::FakeSoundOutput>();
        fake = device.get();
        output = std::move(device);
    } else {
        fake = nullptr;
        // fake stays null for the real device, so device() must not be called on this setup.
        output = std::make_unique<belvor::ModuleSoundOutput>(QStringList{BELVOR_SOUND_MODULE});
    }
    window = std::make_unique<belvor::MainWindow>(
        std::make_unique<belvor::Decoder>(std::move(output)), state);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Passed waits until the watch timer is inactive, so its first tick is over before the test
    // acts.
    if (tick == FirstTick::Passed)
        QTRY_VERIFY(!window->watchTimer()->isActive());
}

void WindowFixture::tearDown() {
    // The window goes first, while the scripted dialogs it may use are still installed.
    window.reset();
    fake = nullptr;
    m_dialogsIn.reset();
}

QString flags(const belvor::MainWindow& window) {
    QString text;
    for (belvor::PlayerCommand command : belvor::allPlayerCommands) {
        const bool enabled = window.commandEnabled(command);
        // A mismatch shows as "!" and fails the comparison.
        const bool shown = window.commandButton(command)->isEnabled();
        // One character per command, in allPlayerCommands order, then '|' and the slider's state.
        text += shown != enabled ? QLatin1Char('!') : enabled ? QLatin1Char('1') : QLatin1Char('0');
    }
    return text + QLatin1Char('|') +
           (window.slider()->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
}

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    // Select all and Backspace clear the box with real key events, so the box's edit signals fire
    // as they would for a user.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void openThroughDialog(belvor::MainWindow& window, testsupport::ScriptedDialogs& dialogs,
                       const QString& path) {
    // The scripted dialog answers the next open request with this path.
    dialogs.openAnswers = {path};
    window.commandButton(belvor::PlayerCommand::Open)->click();
}

} // namespace playertest
