/*
 * Runs the main window in real time on a ModuleSoundOutput through PulseAudio, so positions can
 * only be checked against bounds and timeouts. initTestCase skips the whole test when pactl info
 * fails and otherwise makes one 8 s song. init sets up the fixture with the real device and waits
 * for the first watch tick to pass.
 */
#include "Decoder.h"
#include "MainWindow.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "SelectionSlider.h"
#include "StreamFactsFormat.h"
#include "TestMedia.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace belvor;
using playertest::flags;
using playertest::typeInto;
using Label = PlayerControls::Label;

// The main window playing on the sound server in real time: the position
// follows what the device has sounded, pause holds it, and a preview ends on
// its segment's last frame. Everything else about the commands is tested on
// the fake device.
class PlayerSoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positionFollowsOutput();
    void previewEndsOnItsLastFrame();

private:
    qint32 position() const { return m_player.window->slider()->value(); }

    QTemporaryDir m_dir;
    QString m_song; // 8 s, stereo, 44.1 kHz, 128 kbps
    playertest::WindowFixture m_player;
};

void PlayerSoundTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Skipping, rather than failing, keeps the test from failing where no sound server runs.
    if (!testmedia::run("pactl", {"info"}))
        QSKIP("No PulseAudio server answers (pactl info); ./test.sh starts one.");
    QVERIFY(m_dir.isValid());
    m_song = m_dir.filePath("Song One.mp3");
    QVERIFY(testmedia::makeMp3(m_song, 8.0, {"-b", "128"}));
}

void PlayerSoundTest::init() {
    m_player.setUp(playertest::WindowFixture::FirstTick::Passed,
                   playertest::WindowFixture::Sound::Device);
}

void PlayerSoundTest::cleanup() {
    m_player.tearDown();
}

void PlayerSoundTest::positionFollowsOutput() {
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, m_song);
    // 20 frames is about half a second at some 26 ms per frame. The 5 s timeout leaves room for
    // the device to start.
    QTRY_VERIFY_WITH_TIMEOUT(position() >= 20, 5000);
    QCOMPARE(m_player.window->label(Label::PositionFrames)->text(), QString::number(position()));
    QCOMPARE(
        m_player.window->label(Label::PositionSeconds)->text(),
        StreamFactsFormat().framesAsSeconds(position(), m_player.window->decoder().MsPerFrame()));

    m_player.window->runCommand(PlayerCommand::Pause);
    // The paused position is taken 150 ms after the pause, then may move at most one frame over
    // the next 400 ms.
    QTest::qWait(150);
    const qint32 paused = position();
    QTest::qWait(400);
    QVERIFY2(position() - paused <= 1, qPrintable(QString("%1 -> %2").arg(paused).arg(position())));

    m_player.window->runCommand(PlayerCommand::Pause);
    // Resumed, the position must gain 10 frames within 3 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(position() >= paused + 10, 3000);
}

void PlayerSoundTest::previewEndsOnItsLastFrame() {
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, m_song);
    m_player.window->runCommand(PlayerCommand::Stop);
    typeInto(m_player.window->startFrameBox(), "100");
    typeInto(m_player.window->endFrameBox(), "160");
    m_player.window->commandButton(PlayerCommand::Preview)->click();
    QCOMPARE(position(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(!m_player.window->watchTimer()->isActive(), 6000);
    // The segment 100 to 160 ends on frame 159.
    QCOMPARE(position(), 159);
    // Still 159 after 300 ms, so the output stopped with the watch instead of playing on.
    QTest::qWait(300);
    QCOMPARE(position(), 159); // the output has ended
    QCOMPARE(flags(*m_player.window), QString("101111111|0"));
}

QTEST_MAIN(PlayerSoundTest)
#include "PlayerSoundTest.moc"
