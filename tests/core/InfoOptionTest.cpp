#include "InfoOption.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace belvor;

// --help and --version: the texts, the argument rule that keeps real files
// of those names for conversion, and the program printing them without a
// display.
class InfoOptionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void realFilesKeepTheArgumentRule();
    void programPrintsWithoutAWindow_data();
    void programPrintsWithoutAWindow();

private:
    QTemporaryDir m_dir;
};

void InfoOptionTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void InfoOptionTest::texts_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("starts"); // empty: no text, the program runs on
    QTest::newRow("--help") << QStringList{"--help"} << "用法：belvor [文件.mp3]\nUsage: belvor";
    QTest::newRow("--version") << QStringList{"--version"} << "Belvor " BELVOR_VERSION "\n";
    // The start-up cut drops blanks at both ends.
    QTest::newRow("blanks around") << QStringList{"--version", ""} << "Belvor " BELVOR_VERSION "\n";
    QTest::newRow("no argument") << QStringList{} << QString();
    QTest::newRow("another case") << QStringList{"--HELP"} << QString();
    QTest::newRow("short form") << QStringList{"-h"} << QString();
    QTest::newRow("with a file") << QStringList{"--help", "song.mp3"} << QString();
    QTest::newRow("a file") << QStringList{"song.mp3"} << QString();
}

void InfoOptionTest::texts() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, starts);
    const std::optional<QString> text = infoOptionText(arguments);
    QCOMPARE(text.has_value(), !starts.isEmpty());
    if (text)
        QVERIFY2(text->startsWith(starts), qPrintable(*text));
}

void InfoOptionTest::realFilesKeepTheArgumentRule() {
    QFile file(m_dir.filePath("--help"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!infoOptionText({"--help"}));
    // A folder is no file to convert: the option stands.
    QVERIFY(QDir(m_dir.path()).mkdir("--version"));
    QVERIFY(infoOptionText({"--version"}));
    QVERIFY(QFile::remove(m_dir.filePath("--help")));
    QVERIFY(infoOptionText({"--help"}));
}

void InfoOptionTest::programPrintsWithoutAWindow_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--help") << "--help" << *infoOptionText({"--help"});
    QTest::newRow("--version") << "--version"
                               << "Belvor " BELVOR_VERSION "\n";
}

// The program is told to use X with no X display: a window would end it
// with an error. Run from a folder without files of those names.
void InfoOptionTest::programPrintsWithoutAWindow() {
    QFETCH(QString, option);
    QFETCH(QString, expected);
    const QString program = qEnvironmentVariable("BELVOR_PROGRAM");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable("no program at " + program));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path());
    process.start(program, {option});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), expected);
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(InfoOptionTest)
#include "InfoOptionTest.moc"
