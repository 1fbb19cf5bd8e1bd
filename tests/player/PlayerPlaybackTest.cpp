/*
 * Each test drives a fresh window through the scripted open dialog, runCommand, button clicks and
 * typeInto, then reads labels, the slider and the fake device. initTestCase builds the media once
 * and shares it: two MP3s, a Layer II file, a mono MP3, a hidden copy and a text file named as
 * MP3. init rebuilds the window fixture with a jump size of 100 frames, and cleanup tears it down.
 * Expected positions come from heardAfter over m_songMap, a frame and sample map of the same song,
 * so the fake device can be checked to the frame.
 */
#include "Decoder.h"
#include "FakeSoundOutput.h"
#include "MainWindow.h"
#include "MpegStream.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "ProgramState.h"
#include "SelectionSlider.h"
#include "StreamFactsFormat.h"
#include "TestMedia.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace belvor;
using playertest::flags;
using playertest::typeInto;
using Label = PlayerControls::Label;

namespace {
// heardAfter scales by this, so usecs * rate / second turns microseconds into samples: one second
// gives 44100.
constexpr qint64 second = 1'000'000; // microseconds
// heardAfter applies it to m_song only, so its predictions hold for 44.1 kHz songs alone.
constexpr qint64 rate = 44100;       // of the test songs
} // namespace

// Playback from the main window with the real decoder on a fake sound device
// that sounds exactly as much as the test tells it to: the stream facts, the
// position that follows what was heard, the slider, the jumps, stop, and the
// end-of-range watch.
class PlayerPlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void facts_data();
    void facts();
    void stereoTextCarriesOver();
    void positionFollowsOutput();
    void playRestartsAndStopRewinds();
    void sliderHoldsThenSeeks();
    void jumpsStayOnTheSlider_data();
    void jumpsStayOnTheSlider();
    void jumpSeeksTheOutput();
    void previewHearsTheSegment_data();
    void previewHearsTheSegment();
    void watchWaitsForAnEndFrame();
    void stopEndsTheWatch();
    void brokenFilesDoNoHarm_data();
    void brokenFilesDoNoHarm();

private:
    // Opening goes through the scripted dialog, so the Open command's own path is what each test
    // exercises.
    void open(const QString& path);
    QString label(Label which) const { return m_player.window->label(which)->text(); }
    // The position is read back from the slider, that is, from what the window shows and not from
    // the decoder.
    qint32 position() const { return m_player.window->slider()->value(); }
    FakeSoundOutput& device() const { return *m_player.fake; }
    // The frame heard `usecs` into a run of the song that began at `frame`.
    qint32 heardAfter(qint32 frame, qint64 usecs) const {
        // Example: from frame 0, usecs = second / 2 adds 22050 samples to that frame's first
        // sample. At 1152 samples per frame, and if frame 0 starts at sample 0, that sample falls
        // in frame 19.
        return m_songMap.frameAtSample(m_songMap.frameStartSample(frame) + usecs * rate / second);
    }
    // Sounds the output a fifth of a second at a time, each step followed by
    // its report, until the output ends.
    void playThrough();
    // Lowest position reported from now on.
    void trackLowest(qint32* lowest);

    // Holds every generated file. It lives for the whole run, so the files are made once in
    // initTestCase.
    QTemporaryDir m_dir;
    QString m_song;       // 8 s, stereo, 44.1 kHz, 128 kbps
    QString m_short;      // 2 s
    // Opened once in initTestCase and kept open. It supplies the expected positions and sample
    // counts, independent of the window's decoder.
    MpegStream m_songMap; // the song, for its frame and sample map
    // Rebuilt by each init and torn down by each cleanup, so no test sees another's window, state
    // or dialog answers.
    playertest::WindowFixture m_player;
};

void PlayerPlaybackTest::initTestCase() {
    // Test mode keeps QStandardPaths locations away from the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_song = m_dir.filePath("Song One.mp3");
    m_short = m_dir.filePath("short.mp3");
    // The 128 kbps bit rate is what the facts row for this file expects on the BitRate label.
    QVERIFY(testmedia::makeMp3(m_song, 8.0, {"-b", "128"}));
    QVERIFY(testmedia::makeMp3(m_short, 2.0, {"-b", "128"}));
    // Fails the whole run if the song cannot be mapped, since most tests rely on heardAfter.
    QVERIFY(m_songMap.open(m_song));

    const QString wav48 = m_dir.filePath("48k.wav");
    // A 48 kHz stereo WAV as input for twolame, giving the Layer II row its 48 kHz rate and 1152
    // samples per frame.
    QVERIFY(testmedia::makeSignalWav(wav48, 2.0, 48000, 2));
    QVERIFY(testmedia::twolame(wav48, m_dir.filePath("Layer2.MP2"), {"-b", "192"}));
    // Mono at 22050 Hz and 64 kbps, matching the "MP3 mono" facts row with its 576 samples per
    // frame.
    QVERIFY(testmedia::makeMp3(m_dir.filePath("mono.mp3"), 2.0, {"-m", "m", "-b", "64"}, 22050, 1));
    // A copy of the short song whose name starts with a dot, for the facts row that expects an
    // empty file name.
    QVERIFY(QFile::copy(m_short, m_dir.filePath(".hidden.mp3")));

    // Text named .mp3, so opening it must fail on its content and not on its extension. The QFile
    // closes when it leaves scope, which flushes the write.
    QFile text(m_dir.filePath("notes.mp3"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("These are notes, not MPEG audio.\n").repeated(200));
}

void PlayerPlaybackTest::init() {
    // Passed makes setUp wait until the watch timer has stopped before the test starts.
    m_player.setUp(playertest::WindowFixture::FirstTick::Passed);
    // Set after setUp, because setUp resets the state. jumpsStayOnTheSlider overrides it per row.
    m_player.state.JumpFrames = 100;
}

void PlayerPlaybackTest::cleanup() {
    m_player.tearDown();
}

void PlayerPlaybackTest::open(const QString& path) {
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, path);
}

void PlayerPlaybackTest::playThrough() {
    // The step cap bounds the loop at 200 seconds of sound if the output never ends.
    for (int step = 0; step < 1000 && device().isStarted(); ++step) {
        const qint32 before = position();
        device().play(second / 5);
        // The window updates asynchronously, so each step waits until the position moves or the
        // output stops, whether at the stream's end or stopped by the watch.
        QTRY_VERIFY(position() != before || !device().isStarted());
    }
    // Fails if the cap ran out while the output was still running.
    QVERIFY(!device().isStarted());
}

void PlayerPlaybackTest::trackLowest(qint32* lowest) {
    *lowest = position();
    // Uses the window as the connection's context, so the connection goes when tearDown destroys
    // the window. Callers use it to show that no value below a seek target is ever shown after the
    // seek.
    connect(m_player.window->slider(), &QSlider::valueChanged, m_player.window.get(),
            [lowest](int value) { *lowest = std::min(*lowest, value); });
}

void PlayerPlaybackTest::facts_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("rateText");
    QTest::addColumn<QString>("bitRateText");
    QTest::addColumn<QString>("stereo");

    // The FileName label is expected in upper case: "Song One.mp3" shows as "SONG ONE.MP3".
    QTest::newRow("MP3 stereo") << "Song One.mp3"
                                << "SONG ONE.MP3" << 1152 << 44100 << "44 khz"
                                << "128 kbps"
                                << "Yes";
    QTest::newRow("MP3 mono, 22.05 kHz") << "mono.mp3"
                                         << "MONO.MP3" << 576 << 22050 << "22 khz"
                                         << "64 kbps"
                                         << "No";
    QTest::newRow("MP2") << "Layer2.MP2"
                         << "LAYER2.MP2" << 1152 << 48000 << "48 khz"
                         << "192 kbps"
                         << "Yes";
    QTest::newRow("hidden file") << ".hidden.mp3"
                                 << "" << 1152 << 44100 << "44 khz"
                                 << "128 kbps"
                                 << "Yes";
}

void PlayerPlaybackTest::facts() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(int, samplesPerFrame);
    QFETCH(int, rate);
    QFETCH(QString, rateText);
    QFETCH(QString, bitRateText);
    QFETCH(QString, stereo);
    const QString path = m_dir.filePath(file);
    // ffprobe counts frames apart from the decoder, giving the expected slider maximum, length and
    // end frame.
    const int frames = testmedia::ffprobeFrames(path);
    QVERIFY(frames > 0);

    // Typed before the open, to show that opening keeps the start frame and replaces only the end
    // frame.
    typeInto(m_player.window->startFrameBox(), "12");
    open(path);
    QCOMPARE(m_player.dialogs.openDialogs, 1);
    QCOMPARE(label(Label::FileName), name);
    // Example: 1152 * 1000 / 44100 gives about 26.12 ms, as does 576 * 1000 / 22050, while 1152 *
    // 1000 / 48000 gives exactly 24 ms.
    const float msPerFrame = float(samplesPerFrame * 1000.0 / rate);
    QCOMPARE(label(Label::Length), *StreamFactsFormat::lengthText(frames, msPerFrame));
    QCOMPARE(label(Label::SampleRate), rateText);
    QCOMPARE(label(Label::BitRate), bitRateText);
    QCOMPARE(label(Label::Stereo), stereo);
    QCOMPARE(m_player.window->slider()->maximum(), frames);
    // The end frame becomes the stream's end; the start frame stays.
    QCOMPARE(m_player.window->endFrameBox()->text(), QString::number(frames));
    QCOMPARE(m_player.window->startFrameBox()->text(), QString("12"));
    // The segment runs from the kept start of 12 to the new end, so its length is frames - 12.
    QCOMPARE(label(Label::SegmentFrames), QString::number(frames - 12));
    QCOMPARE(m_player.window->slider()->selStart(), 12);
    QCOMPARE(m_player.window->slider()->selLength(), frames - 12);
}

void PlayerPlaybackTest::stereoTextCarriesOver() {
    // The mono file sets Stereo to "No", and the failed open that follows must not change it.
    open(m_dir.filePath("mono.mp3"));
    QCOMPARE(label(Label::Stereo), QString("No"));
    // A file that is no MPEG audio leaves the facts of the one before.
    open(m_dir.filePath("notes.mp3"));
    QCOMPARE(label(Label::Stereo), QString("No"));
    QCOMPARE(label(Label::FileName), QString("MONO.MP3"));
}

void PlayerPlaybackTest::positionFollowsOutput() {
    open(m_song);
    QCOMPARE(position(), 0);
    // The fake sounds exactly one second. The window reports it later, hence QTRY.
    device().play(second);
    QTRY_COMPARE(position(), heardAfter(0, second));
    const StreamFactsFormat format;
    QCOMPARE(label(Label::PositionFrames), QString::number(position()));
    QCOMPARE(label(Label::PositionSeconds),
             format.framesAsSeconds(position(), m_player.window->decoder().MsPerFrame()));

    // Paused, the device sounds nothing; resumed, it goes on where it was.
    m_player.window->runCommand(PlayerCommand::Pause);
    QVERIFY(device().isSuspended());
    // While suspended the fake sounds nothing, so play returns 0 and the position stays put.
    QCOMPARE(device().play(second), 0);
    QCOMPARE(position(), heardAfter(0, second));
    m_player.window->runCommand(PlayerCommand::Pause);
    QVERIFY(!device().isSuspended());
    device().play(second);
    // After resuming, the second call's second adds to the first, so two seconds from frame 0 have
    // been heard.
    QTRY_COMPARE(position(), heardAfter(0, 2 * second));
    // Pause and resume suspend the one run and never start another.
    QCOMPARE(device().startCount(), 1);
}

void PlayerPlaybackTest::playRestartsAndStopRewinds() {
    open(m_song);
    device().play(2 * second);
    QTRY_COMPARE(position(), heardAfter(0, 2 * second));
    // Play while playing starts the output again from frame 0, which counts as a second start.
    m_player.window->commandButton(PlayerCommand::Play)->click();
    QCOMPARE(position(), 0);
    QCOMPARE(device().startCount(), 2);
    device().play(second);
    QTRY_COMPARE(position(), heardAfter(0, second));

    // Stop rewinds to 0, disables the slider and stops the device, so a later play sounds nothing.
    m_player.window->commandButton(PlayerCommand::Stop)->click();
    QCOMPARE(position(), 0);
    QCOMPARE(label(Label::PositionFrames), QString("0"));
    QVERIFY(!m_player.window->slider()->isEnabled());
    QVERIFY(!device().isStarted());
    QCOMPARE(device().play(second), 0);
    QCOMPARE(position(), 0);
}

void PlayerPlaybackTest::sliderHoldsThenSeeks() {
    open(m_song);
    device().play(second / 2);
    QTRY_COMPARE(position(), heardAfter(0, second / 2));
    SelectionSlider* sder = m_player.window->slider();
    const QPoint middle = sder->rect().center();

    // Pressing the slider suspends the output and changes which commands are enabled.
    QTest::mousePress(sder, Qt::LeftButton, {}, middle);
    QCOMPARE(flags(*m_player.window), QString("011101011|1")); // paused
    QVERIFY(device().isSuspended());
    // Dragging: the position labels follow the thumb before the output moves.
    sder->setValue(200);
    QCOMPARE(label(Label::PositionFrames), QString("200"));
    QCOMPARE(device().play(second), 0);
    QCOMPARE(position(), 200);

    qint32 lowest = 0;
    trackLowest(&lowest);
    // Releasing resumes from frame 200. lowest staying at 200 shows that the position never fell
    // back to the old spot before the seek.
    QTest::mouseRelease(sder, Qt::LeftButton, {}, middle);
    QCOMPARE(flags(*m_player.window), QString("111101011|1")); // running again
    device().play(second / 2);
    QTRY_COMPARE(position(), heardAfter(200, second / 2));
    QCOMPARE(lowest, 200);
}

void PlayerPlaybackTest::jumpsStayOnTheSlider_data() {
    QTest::addColumn<qint32>("jumpFrames");
    QTest::addColumn<QString>("jumps"); // f forward, b back
    QTest::addColumn<qint32>("expected");

    QTest::newRow("forward") << 100 << "f" << 100;
    QTest::newRow("forward and back") << 100 << "ffb" << 100;
    // Six jumps of 100 from 0 would reach 600, so the expected 500 shows the clamp to the slider's
    // maximum.
    QTest::newRow("past the maximum") << 100 << "ffffff" << 500;
    QTest::newRow("below 0") << 100 << "b" << 0;
    QTest::newRow("jump size 0") << 0 << "ff" << 0;
    // Back by -50 moves forward: 0 to 50 to 100, then forward by -50 returns to 50.
    QTest::newRow("negative jump size") << -50 << "bbf" << 50;
    // Forward by the largest qint32 clamps to 500, and back by it then clamps to 0.
    QTest::newRow("largest jump size") << std::numeric_limits<qint32>::max() << "fb" << 0;
    // Back by the smallest qint32 means moving forward past every frame, so it lands on the
    // maximum of 500 and the negation must not wrap.
    QTest::newRow("smallest jump size") << std::numeric_limits<qint32>::min() << "b" << 500;
}

void PlayerPlaybackTest::jumpsStayOnTheSlider() {
    QFETCH(qint32, jumpFrames);
    QFETCH(QString, jumps);
    QFETCH(qint32, expected);
    m_player.state.JumpFrames = jumpFrames;
    // No file yet: the slider's maximum is 500 and the seeks go nowhere.
    for (QChar jump : jumps) {
        const PlayerCommand command = jump == 'f' ? PlayerCommand::Forward : PlayerCommand::Back;
        m_player.window->commandButton(command)->click();
        // Checked after every click, not only at the end, so no intermediate value may leave the
        // range.
        QVERIFY(position() >= 0 && position() <= 500);
    }
    QCOMPARE(position(), expected);
    // A position that never changed raised no change to show.
    if (expected != 0)
        QCOMPARE(label(Label::PositionFrames), QString::number(expected));
}

void PlayerPlaybackTest::jumpSeeksTheOutput() {
    open(m_song);
    device().play(second / 5);
    QTRY_COMPARE(position(), heardAfter(0, second / 5));
    const qint32 before = position();
    m_player.window->commandButton(PlayerCommand::Forward)->click();
    const qint32 target = position();
    // The jump shows on the slider at once, before any further sound.
    QCOMPARE(target, before + 100);
    qint32 lowest = 0;
    trackLowest(&lowest);
    device().play(second / 2);
    // Sound after the jump is measured from the target, so the output was moved and not only the
    // slider.
    QTRY_COMPARE(position(), heardAfter(target, second / 2));
    QCOMPARE(lowest, target);
}

void PlayerPlaybackTest::previewHearsTheSegment_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<qint32>("first"); // first frame heard, and the first position
    QTest::addColumn<qint32>("stop");  // frame after the last heard; -1: the stream's end

    QTest::newRow("segment") << "100"
                             << "160" << 100 << 160;
    // Shorter than 30 frames: still heard whole.
    QTest::newRow("short segment") << "100"
                                   << "120" << 100 << 120;
    // A start that is not a number counts as frame 0.
    QTest::newRow("start no number") << "abc"
                                     << "40" << 0 << 40;
    // A start too big for 32 bits also falls back to 0.
    QTest::newRow("start past 32 bits") << "3000000000"
                                        << "40" << 0 << 40;
    // Fractions are dropped: 100.5 and 160.5 act as 100 and 160.
    QTest::newRow("half frames") << "100.5"
                                 << "160.5" << 100 << 160;
    // An end past the stream ends with the stream.
    QTest::newRow("end past the stream") << "250"
                                         << "99999" << 250 << -1;
    // Nothing to hear: the position stays at the start.
    QTest::newRow("end before start") << "100"
                                      << "50" << 100 << 100;
}

void PlayerPlaybackTest::previewHearsTheSegment() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(qint32, first);
    QFETCH(qint32, stop);
    open(m_song);
    const qint32 frames = m_player.window->slider()->maximum();
    if (stop < 0)
        stop = frames;
    // Stopped first, so the preview starts from a stopped window.
    m_player.window->runCommand(PlayerCommand::Stop);
    typeInto(m_player.window->startFrameBox(), start);
    typeInto(m_player.window->endFrameBox(), end);

    m_player.window->commandButton(PlayerCommand::Preview)->click();
    QVERIFY(m_player.window->watchTimer()->isActive());
    QCOMPARE(position(), first);
    playThrough();
    // Frames first..stop-1 were heard, no sample more or less, and the
    // position ends on the last of them.
    const qint64 heard = m_songMap.frameStartSample(stop) - m_songMap.frameStartSample(first);
    QCOMPARE(device().data().size(), std::max<qint64>(heard, 0) * 4);
    // Ends on the segment's last frame, or stays on first when nothing was heard.
    QCOMPARE(position(), std::max(first, stop - 1));
    // The watch stops only some time after the output ends, so the position is checked again once
    // it has.
    QTRY_VERIFY(!m_player.window->watchTimer()->isActive());
    QCOMPARE(position(), std::max(first, stop - 1));
    QCOMPARE(flags(*m_player.window), QString("101111111|0"));
}

void PlayerPlaybackTest::watchWaitsForAnEndFrame() {
    open(m_song);
    m_player.window->runCommand(PlayerCommand::Stop);
    typeInto(m_player.window->startFrameBox(), "100");
    // "end" is not a number, so the preview has no end frame, and the watch keeps running while it
    // plays.
    typeInto(m_player.window->endFrameBox(), "end");
    m_player.window->runCommand(PlayerCommand::Preview);
    device().play(second / 2);
    QTRY_COMPARE(position(), heardAfter(100, second / 2));
    // Half a second from frame 100 is about 19 frames, short of the end frame typed next.
    QVERIFY(position() < 139);
    QVERIFY(m_player.window->watchTimer()->isActive());
    // An end frame typed while it plays: the watch stops the output on
    // reaching its last frame.
    typeInto(m_player.window->endFrameBox(), "140");
    QVERIFY(m_player.window->watchTimer()->isActive());
    playThrough();
    QVERIFY(!m_player.window->watchTimer()->isActive());
    // Only a lower bound, since the output may stop a little after the segment's last frame, 139.
    QVERIFY2(position() >= 139, qPrintable(QString::number(position())));
}

void PlayerPlaybackTest::stopEndsTheWatch() {
    open(m_short);
    const qint32 frames = m_player.window->slider()->maximum();
    m_player.window->runCommand(PlayerCommand::Stop);
    typeInto(m_player.window->startFrameBox(), "0");
    typeInto(m_player.window->endFrameBox(), "40");
    m_player.window->runCommand(PlayerCommand::Preview);
    device().play(second / 2);
    QTRY_VERIFY(position() > 0);
    // A preview cut short: the watch ends with it, and a later play is heard
    // to the stream's end.
    m_player.window->runCommand(PlayerCommand::Stop);
    QVERIFY(!m_player.window->watchTimer()->isActive());
    m_player.window->runCommand(PlayerCommand::Play);
    // Play replaces the preview's end of 40 with the stream's end.
    QCOMPARE(m_player.window->endFrameBox()->text(), QString::number(frames));
    playThrough();
    QCOMPARE(position(), frames - 1);
    // A separate map of the short song, for its total sample count.
    MpegStream shortMap;
    QVERIFY(shortMap.open(m_short));
    QCOMPARE(device().data().size(), shortMap.facts().totalSamples * 4);
}

void PlayerPlaybackTest::brokenFilesDoNoHarm_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("vanishes");
    QTest::newRow("not MPEG audio") << "notes.mp3" << false;
    QTest::newRow("vanished before play") << "gone.mp3" << true;
}

void PlayerPlaybackTest::brokenFilesDoNoHarm() {
    QFETCH(QString, file);
    QFETCH(bool, vanishes);
    const QString path = m_dir.filePath(file);
    // The copy is first opened and stopped, so it becomes the last good file. Deleting it
    // afterwards makes Play fail on reopening it.
    if (vanishes) {
        QVERIFY(QFile::copy(m_short, path));
        open(path);
        m_player.window->runCommand(PlayerCommand::Stop);
        QVERIFY(QFile::remove(path));
    }
    // Takes the facts, the end frame text and the slider maximum, all of which a failed open or
    // play must leave unchanged.
    const auto facts = [this] {
        QStringList texts;
        for (Label fact :
             {Label::FileName, Label::Length, Label::SampleRate, Label::BitRate, Label::Stereo})
            texts << label(fact);
        return texts << m_player.window->endFrameBox()->text()
                     << QString::number(m_player.window->slider()->maximum());
    };
    const QStringList before = facts();
    if (vanishes)
        m_player.window->runCommand(PlayerCommand::Play);
    else
        open(path);
    // Nothing to play: the facts stay those of the last good file (or none).
    QCOMPARE(facts(), before);
    // The failure is reported exactly once.
    QCOMPARE(m_player.dialogs.messages.size(), 1);
    // Each command then runs with nothing playable. None may move the position or keep the watch
    // running.
    for (PlayerCommand command : {PlayerCommand::Pause, PlayerCommand::Forward, PlayerCommand::Back,
                                  PlayerCommand::Stop, PlayerCommand::Preview, PlayerCommand::Play})
        m_player.window->runCommand(command);
    // The watch may start for a moment, so the check waits up to one second for it to stop.
    QTRY_VERIFY_WITH_TIMEOUT(!m_player.window->watchTimer()->isActive(), 1000);
    QCOMPARE(position(), 0);
}

QTEST_MAIN(PlayerPlaybackTest)
#include "PlayerPlaybackTest.moc"
