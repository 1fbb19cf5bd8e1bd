// The program started with an MP3 file as its argument, as a file manager
// starts it: it reads its settings from its own folder, converts the file and
// ends by itself. Five starts at once, one a file, make one window that
// converts all five.
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

class ProgramRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsAndEnds_data();
    void convertsAndEnds();
    void fiveStartsAtOnceMakeOneWindow();

private:
    QTemporaryDir m_dir;
    QString m_programFolder;
    QString m_song;
    std::vector<int16_t> m_reference;
};

void ProgramRunTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // A program folder of our own, so its Bvr.ini is the test's.
    m_programFolder = m_dir.filePath(QStringLiteral("程序 folder"));
    QVERIFY(QDir().mkpath(m_programFolder));
    const QString built = qEnvironmentVariable("BELVOR_PROGRAM");
    QVERIFY2(QFile::copy(built, m_programFolder + QStringLiteral("/belvor")), qPrintable(built));

    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("songs"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("wav out"))));
    m_song = m_dir.filePath(QStringLiteral("songs/一首 歌.mp3"));
    QVERIFY(testmedia::makeMp3(m_song, 4.0, {"-V", "4"}));
    m_reference = testmedia::ffmpegDecode(m_song);
    QVERIFY(!m_reference.empty());
}

void ProgramRunTest::convertsAndEnds_data() {
    QTest::addColumn<QString>("ini");    // Bvr.ini in the program folder, "" for none
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::newRow("no settings file: beside the source")
        << QString() << QStringLiteral("songs/一首 歌Wav");
    QTest::newRow("output folder set")
        << QStringLiteral("[Setting]\r\nCtoMenu=%1\r\n") << QStringLiteral("wav out/一首 歌.Wav");
    QTest::newRow("output folder missing: beside the source")
        << QStringLiteral("[Setting]\r\nCtoMenu=%1/nowhere\r\n")
        << QStringLiteral("songs/一首 歌Wav");
}

void ProgramRunTest::convertsAndEnds() {
    QFETCH(QString, ini);
    QFETCH(QString, target);
    const QString iniPath = m_programFolder + QStringLiteral("/Bvr.ini");
    QFile::remove(iniPath);
    if (!ini.isEmpty()) {
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.arg(m_dir.filePath(QStringLiteral("wav out"))).toUtf8());
    }
    const QString wav = m_dir.filePath(target);
    QFile::remove(wav);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(m_programFolder + QStringLiteral("/belvor"), {m_song});
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForFinished(60000), "the program did not end by itself");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const testmedia::Wav written = testmedia::readWav(wav);
    QVERIFY2(written.valid, qPrintable(wav));
    QCOMPARE(written.channels, 2);
    QCOMPARE(written.rate, 44100);
    QCOMPARE(written.samples.size(), m_reference.size());
    QVERIFY(testmedia::maxDifference(written.samples, m_reference) <= 1);
}

// As Dolphin starts it for five chosen files: five processes at once. One
// becomes the conversion window, the four others hand it their files and
// end; the window converts all five, byte for byte what mpg123 -w writes.
// The program logs which it became (belvor.convert).
void ProgramRunTest::fiveStartsAtOnceMakeOneWindow() {
    QFile::remove(m_programFolder + QStringLiteral("/Bvr.ini"));
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    // Ten minutes: the window still converts when the last start comes,
    // whichever start came first.
    const QString source = m_dir.filePath(QStringLiteral("ten minutes.mp3"));
    QVERIFY(testmedia::makeMp3(source, 600.0, {"-q", "7"}));
    QStringList songs;
    for (int i = 1; i <= 5; ++i) {
        songs << m_dir.filePath(QStringLiteral("songs/第%1首.mp3").arg(i));
        QVERIFY(QFile::copy(source, songs.last()));
        QFile::remove(songs.last().chopped(4) + QStringLiteral("Wav"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("belvor.convert=true"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent"));
    std::vector<std::unique_ptr<QProcess>> starts;
    for (const QString& song : songs) {
        auto& start = starts.emplace_back(std::make_unique<QProcess>());
        start->setProcessEnvironment(env);
        start->start(m_programFolder + QStringLiteral("/belvor"), {song});
    }
    int handing = 0;
    int windows = 0;
    for (auto& start : starts) {
        QVERIFY2(start->waitForFinished(60000), "a start did not end by itself");
        QCOMPARE(start->exitCode(), 0);
        const QString log = QString::fromUtf8(start->readAllStandardError());
        handing += log.contains(QStringLiteral("handed over to the window"));
        windows += log.contains(QStringLiteral("已转换 5 个文件"));
    }
    QCOMPARE(handing, 4);
    QCOMPARE(windows, 1);

    const QString reference = m_dir.filePath(QStringLiteral("reference.wav"));
    QVERIFY2(testmedia::run(QStringLiteral("mpg123"), {"-q", "-w", reference, source}),
             "mpg123 is needed");
    const testmedia::Wav expected = testmedia::readWav(reference);
    QVERIFY(expected.valid);
    for (const QString& song : songs) {
        const testmedia::Wav written = testmedia::readWav(song.chopped(4) + QStringLiteral("Wav"));
        QVERIFY2(written.valid, qPrintable(song));
        QVERIFY2(written.samples == expected.samples, qPrintable(song));
        QFile::remove(song.chopped(4) + QStringLiteral("Wav"));
    }
    // The window took its door with it.
    QCOMPARE(QDir(runtime).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(ProgramRunTest)
#include "ProgramRunTest.moc"
