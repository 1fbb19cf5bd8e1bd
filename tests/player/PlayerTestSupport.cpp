#include "PlayerTestSupport.h"

#include "Decoder.h"
#include "MainWindow.h"
#include "PlayerController.h"
#include "QtSoundOutput.h"
#include "SelectionSlider.h"
#include "TestMedia.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace playertest {

WindowFixture::WindowFixture() = default;
WindowFixture::~WindowFixture() = default;

void WindowFixture::setUp(FirstTick tick) {
    state = {};
    dialogs = {};
    m_dialogsIn.emplace(belvor::userDialogs(), dialogs);
    window = std::make_unique<belvor::MainWindow>(
        std::make_unique<belvor::Decoder>(std::make_unique<belvor::QtSoundOutput>()), state);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (tick == FirstTick::Passed)
        QTRY_VERIFY(!window->watchTimer()->isActive());
}

void WindowFixture::tearDown() {
    window.reset();
    m_dialogsIn.reset();
}

QString flags(const belvor::MainWindow& window) {
    QString text;
    for (int i = 0; i < belvor::PlayerController::CommandCount; ++i)
        text += window.commandEnabled(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text + QLatin1Char('|') +
           (window.slider()->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
}

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void openThroughDialog(belvor::MainWindow& window, testsupport::ScriptedDialogs& dialogs,
                       const QString& path) {
    dialogs.openAnswers = {path};
    window.commandButton(belvor::PlayerController::Open)->click();
}

} // namespace playertest
