/*
 * Drives the player's convert command as a person would: it opens the MP3 made once in
 * initTestCase, types start and end frames, answers the scripted input dialog with a target stem
 * and clicks Convert. For accepted answers it waits for the watch timer to stop, or for the slider
 * to reach the last frame, then reads the WAV and compares its interleaved stereo samples with the
 * matching slice of ffmpeg's decode of the same file. For refused answers it checks the message
 * shown, that no timer runs, that the slider keeps its place and that the folder is unchanged.
 * Each test function gets a freshly set-up window from init and has it torn down in cleanup.
 */
#include "MainWindow.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "ProgramState.h"
#include "SelectionSlider.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace belvor;
using playertest::typeInto;

// Converting a segment from the main window: what lands in the WAV file,
// compared with ffmpeg's own decode, and the answers that start nothing.
class SegmentConversionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void convertSegment_data();
    void convertSegment();
    void answerGetsTheExtension();
    void refusedTargets_data();
    void refusedTargets();
    void vanishedSource();

private:
    void openAndStop(const QString& path);
    void convert(const QString& answer);

    // Sample offset of frame n in ffmpeg's trimmed decode of a lame file:
    // lame's 576 samples of delay plus the decoder's 529.
    static qint64 frameStart(qint32 frame) {
        // Frame 100 gives 100 × 1152 − 1105 = 114095 samples; frame 0 would give −1105 and is
        // clamped to the start of the decode.
        return std::max<qint64>(0, qint64(frame) * 1152 - 1105);
    }

    QTemporaryDir m_dir;
    QString m_song; // 8 s, stereo, 44.1 kHz
    int m_frames = 0;
    // ffmpeg's decode of m_song with left and right interleaved, so every per-channel sample
    // offset is doubled to index it.
    std::vector<int16_t> m_reference;
    playertest::WindowFixture m_player;
};

void SegmentConversionTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_song = m_dir.filePath("song.mp3");
    QVERIFY(testmedia::makeMp3(m_song, 8.0, {"-b", "128"}));
    m_frames = testmedia::ffprobeFrames(m_song);
    // The data rows reach frame 300, so the song must run past it.
    QVERIFY(m_frames > 300);
    int channels = 0;
    m_reference = testmedia::ffmpegDecode(m_song, &channels);
    QCOMPARE(channels, 2);
    QVERIFY(!m_reference.empty());
}

void SegmentConversionTest::init() {
    // Each test starts with the watch's start-up tick already gone by, and with the decoder on the
    // fake sound device.
    m_player.setUp(playertest::WindowFixture::FirstTick::Passed);
}

void SegmentConversionTest::cleanup() {
    m_player.tearDown();
}

void SegmentConversionTest::openAndStop(const QString& path) {
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, path);
    m_player.window->commandButton(PlayerCommand::Stop)->click();
}

void SegmentConversionTest::convert(const QString& answer) {
    // The one scripted answer is what the input dialog returns; refusedTargets passes an empty
    // string to stand for Cancel.
    m_player.dialogs.inputAnswers = {answer};
    m_player.window->commandButton(PlayerCommand::Convert)->click();
}

void SegmentConversionTest::convertSegment_data() {
    QTest::addColumn<QString>("start"); // typed into Text1
    QTest::addColumn<QString>("end");   // typed into Text2; "-" keeps the frame count
    QTest::addColumn<qint32>("first");  // first frame in the file
    QTest::addColumn<qint32>("stop");   // frame after the last; -1: the stream's end
    QTest::addColumn<bool>("watched");  // the watch ends it (it needs an end frame)

    QTest::newRow("segment") << "100"
                             << "300" << 100 << 300 << true;
    QTest::newRow("from the start") << "0"
                                    << "50" << 0 << 50 << true;
    QTest::newRow("whole file") << "0"
                                << "-" << 0 << -1 << true;
    // Text that is no number, or a negative start, falls back to frame 0.
    QTest::newRow("start no number") << "abc"
                                     << "60" << 0 << 60 << true;
    QTest::newRow("negative start") << "-20"
                                    << "40" << 0 << 40 << true;
    // Half frames round to even: 100.5 gives 100 and 160.5 gives 160.
    QTest::newRow("half frames") << "100.5"
                                 << "160.5" << 100 << 160 << true;
    // An end past the stream's last frame writes to the end of the decode, as stop -1 says.
    QTest::newRow("end past the stream") << "280"
                                         << "99999" << 280 << -1 << true;
    // An end at or before the start gives an empty range: from and to both come to frameStart(100)
    // × 2, so the WAV holds no samples.
    QTest::newRow("end before start") << "100"
                                      << "50" << 100 << 100 << true;
    QTest::newRow("negative end") << "100"
                                  << "-5" << 100 << 100 << true;
    // An end that is no number leaves no end frame, so the watch does not stop on its own; see the
    // else branch below.
    QTest::newRow("end no number") << "300"
                                   << "x" << 300 << -1 << false;
}

void SegmentConversionTest::convertSegment() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(qint32, first);
    QFETCH(qint32, stop);
    QFETCH(bool, watched);
    openAndStop(m_song);
    typeInto(m_player.window->startFrameBox(), start);
    if (end != "-")
        typeInto(m_player.window->endFrameBox(), end);

    // Each row writes its own stem, such as "<dir>/cut segment", so no row's WAV collides with
    // another's.
    const QString answer = m_dir.filePath(QString("cut %1").arg(QTest::currentDataTag()));
    convert(answer);
    QCOMPARE(m_player.dialogs.inputs.size(), 1);
    QCOMPARE(m_player.dialogs.inputs[0].prompt,
             QString("请输入目标文件路径（无须输入扩展名WAV）："));
    QCOMPARE(m_player.dialogs.inputs[0].title, QString("请输入"));
    // The dialog's default text is the opened song's path without its .mp3 extension.
    QCOMPARE(m_player.dialogs.inputs[0].defaultText, m_dir.filePath("song"));
    // The state keeps the typed stem exactly, without the .wav added.
    QCOMPARE(m_player.state.PlayerTargetStem, answer);
    // A running watch timer shows that a conversion started.
    QVERIFY(m_player.window->watchTimer()->isActive());

    if (watched) {
        // The watch stops the decoder once the range is written.
        QTRY_VERIFY_WITH_TIMEOUT(!m_player.window->watchTimer()->isActive(), 10000);
    } else {
        // Without an end frame the watch waits; the conversion runs to the
        // stream's end, whose last frame the decoder reports.
        QTRY_COMPARE_WITH_TIMEOUT(m_player.window->slider()->value(), m_frames - 1, 10000);
        QVERIFY(m_player.window->watchTimer()->isActive());
    }
    // No message means the conversion raised no error dialog.
    QVERIFY(m_player.dialogs.messages.isEmpty());
    const testmedia::Wav wav = testmedia::readWav(answer + ".wav");
    QVERIFY(wav.valid);
    QCOMPARE(wav.channels, 2);
    QCOMPARE(wav.rate, 44100);

    // For the segment row: from = 114095 × 2 = 228190 and to = (300 × 1152 − 1105) × 2 = 688990,
    // so the WAV must hold 460800 values, which is 200 frames of stereo.
    const qint64 from = frameStart(first) * 2;
    const qint64 to = stop < 0 ? qint64(m_reference.size()) : frameStart(stop) * 2;
    // The length must match exactly; only the sample values get a tolerance.
    QCOMPARE(qint64(wav.samples.size()), to - from);
    const std::vector<int16_t> expected(m_reference.begin() + from, m_reference.begin() + to);
    const int difference = testmedia::maxDifference(wav.samples, expected);
    // Each sample may differ from ffmpeg's by at most 2; on failure the message prints the largest
    // difference found.
    QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
}

void SegmentConversionTest::answerGetsTheExtension() {
    openAndStop(m_song);
    typeInto(m_player.window->startFrameBox(), "10");
    typeInto(m_player.window->endFrameBox(), "20");
    const QString answer = m_dir.filePath("already.wav");
    convert(answer);
    QTRY_VERIFY_WITH_TIMEOUT(!m_player.window->watchTimer()->isActive(), 10000);
    // The typed .wav is kept as part of the stem, so the file written is already.wav.wav and
    // already.wav itself does not exist.
    QVERIFY(!QFile::exists(answer));
    // Frames 10 to 20 give 10 × 1152 samples per channel, 23040 values for two channels; both
    // offsets lie past the clamp, so the 1105 cancels out.
    QCOMPARE(testmedia::readWav(answer + ".wav").samples.size(), size_t(10 * 1152 * 2));
}

void SegmentConversionTest::refusedTargets_data() {
    QTest::addColumn<QString>("answer");   // relative to a fresh folder; "" is Cancel
    QTest::addColumn<QString>("existing"); // a file made first, or ""
    QTest::addColumn<QString>("message");  // the whole message, %1 the folder; or ""
    QTest::addColumn<bool>("warning");

    QTest::newRow("cancel") << ""
                            << ""
                            << "" << false;
    QTest::newRow("existing target") << "taken"
                                     << "taken.wav"
                                     << "%1/taken.wav已经存在，请指定为其他的文件名。" << false;
    // A name starting with a dot is still caught as existing, and the listing at the end includes
    // hidden entries so it can see this file.
    QTest::newRow("existing hidden target")
        << ".quiet"
        << ".quiet.wav"
        << "%1/.quiet.wav已经存在，请指定为其他的文件名。" << false;
    QTest::newRow("no such folder")
        << "missing/cut"
        << ""
        << "无法转换到 %1/missing/cut.wav：目标文件夹不存在（没有这个文件或文件夹）" << true;
    QTest::newRow("folder is a file")
        << "plain.txt/cut"
        << "plain.txt"
        << "无法转换到 %1/plain.txt/cut.wav：目标文件夹不存在（不是文件夹）" << true;
}

void SegmentConversionTest::refusedTargets() {
    QFETCH(QString, answer);
    QFETCH(QString, existing);
    QFETCH(QString, message);
    QFETCH(bool, warning);
    // Each row gets its own unique folder under m_dir, so the final listing sees only what this
    // row made.
    QTemporaryDir folder(m_dir.filePath("refused-XXXXXX"));
    QVERIFY(folder.isValid());
    const QByteArray kept("kept as it was");
    if (!existing.isEmpty()) {
        QFile file(folder.filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    openAndStop(m_song);
    const qint32 position = m_player.window->slider()->value();

    // An empty answer stays a null QString, the Cancel case, rather than becoming the folder's own
    // path.
    const QString target = answer.isEmpty() ? QString() : folder.filePath(answer);
    convert(target);
    QCOMPARE(m_player.dialogs.inputs.size(), 1);
    // The state keeps the answer even when the conversion is refused.
    QCOMPARE(m_player.state.PlayerTargetStem, target);
    if (message.isEmpty()) {
        QVERIFY(m_player.dialogs.messages.isEmpty());
    } else {
        QCOMPARE(m_player.dialogs.messages.size(), 1);
        const QString text = m_player.dialogs.messages[0].text;
        // The %1 in the row's message is filled with this row's folder path.
        QCOMPARE(text, message.arg(folder.path()));
        QCOMPARE(m_player.dialogs.messages[0].icon,
                 warning ? UserDialogs::Icon::Warning : UserDialogs::Icon::Information);
    }
    // Nothing started, nothing written.
    QVERIFY(!m_player.window->watchTimer()->isActive());
    // An unchanged slider shows that no decoding moved the position.
    QCOMPARE(m_player.window->slider()->value(), position);
    if (!existing.isEmpty()) {
        QFile file(folder.filePath(existing));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
    }
    // Only the premade file, if there is one, may remain: no WAV and no other file was created,
    // hidden ones included.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             existing.isEmpty() ? QStringList() : QStringList{existing});
}

void SegmentConversionTest::vanishedSource() {
    const QString copy = m_dir.filePath("gone.mp3");
    QVERIFY(QFile::copy(m_song, copy));
    openAndStop(copy);
    // The file is removed after it is opened, so the window still holds its path when Convert is
    // clicked.
    QVERIFY(QFile::remove(copy));
    convert(m_dir.filePath("from-gone"));
    QCOMPARE(m_player.dialogs.messages.size(), 1);
    // The source is blamed, not the target.
    QCOMPARE(m_player.dialogs.messages[0].text, "无法转换到 " + m_dir.filePath("from-gone.wav") +
                                                    "：找不到文件“" + copy +
                                                    "”（没有这个文件或文件夹）");
    // Neither a WAV nor an empty target file is left behind.
    QVERIFY(!QFile::exists(m_dir.filePath("from-gone.wav")));
    QVERIFY(!m_player.window->watchTimer()->isActive());
}

QTEST_MAIN(SegmentConversionTest)
#include "SegmentConversionTest.moc"
