// The program started with an MP3 file as its argument, as a file manager
// starts it: it reads its settings from its own folder, converts the file and
// ends by itself.
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class ProgramRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsAndEnds_data();
    void convertsAndEnds();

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

QTEST_GUILESS_MAIN(ProgramRunTest)
#include "ProgramRunTest.moc"
