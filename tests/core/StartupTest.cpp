/*
 * Tests start-up: reading Bvr.ini into ProgramState, choosing the conversion window by the
 * argument, the large-font check by DPI, and the order in which runStartup calls things. Recorder
 * plays both the window side and the dialogs side, and writes every step into one calls list. For
 * each test, init puts Recorder in place of userDialogs through a StandIn and makes the
 * end-program handler record "end". initTestCase builds a temporary folder holding the files and
 * folders the rows name, and makes it current so relative names resolve there.
 */
#include "Startup.h"
#include "AnsiText.h"
#include "EndProgram.h"
#include "ScriptedDialogs.h"
#include "SettingsFile.h"
#include "StandIn.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace belvor;

namespace {

// Records what start-up does, in order: window steps, dialogs and the end.
class Recorder : public StartupWindows, public testsupport::ScriptedDialogs {
public:
    void applySkin() override { calls << "skin"; }
    void prepareMainWindow() override { calls << "prepare"; }
    void showMainWindow() override { calls << "main"; }
    void showTips() override { calls << "tips"; }
    void showConversionWindow() override { calls << "conversion"; }
};

// The exact warning runStartup must show on a large-font display, compared character for character
// after the "warning: " prefix the dialogs record.
const QString kLargeFontMessage = QStringLiteral(
    "当 Windows 被设置为“大字体”显示时，Belvor 1.10将无法正确显示，单击“确定”退出程序。");

// True only when the file opens and every byte is written. WriteOnly empties any file already
// there.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void settings_data();
    void settings();
    void readIniCutsAt255Bytes();
    void windowChoice_data();
    void windowChoice();
    void largeFonts_data();
    void largeFonts();
    void sequence_data();
    void sequence();
    void largeFontsEndBeforeAnythingElse();
    void rootProgramFolder();

private:
    // Bvr.ini is read from and written to this folder, which initTestCase creates.
    QString programFolder() const { return m_dir.filePath(QStringLiteral("program")); }

    QTemporaryDir m_dir;
    Recorder m_recorder;
    // Optional so that init can install a fresh StandIn for each test and cleanup can remove it;
    // emplace destroys any earlier one first.
    std::optional<testsupport::StandIn<UserDialogs>> m_dialogsIn;
};

void StartupTest::initTestCase() {
    // Test mode keeps QStandardPaths away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("program")));
    // A folder with an mp3 name, to show that only regular files open the conversion window.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("a folder.mp3")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("My Song.mp3")), "x"));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral(".hidden.mp3")), "x"));
    // "a" and "ab" exist for the rows that compare one-character and two-character relative names.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("a")), "x"));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("ab")), "x"));
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void StartupTest::init() {
    m_recorder.calls.clear();
    // Every dialog start-up shows goes into m_recorder.calls, in the same order as the window
    // steps.
    m_dialogsIn.emplace(userDialogs(), m_recorder);
    // The end handler records "end" instead of ending the test process.
    setEndProgramHandler([this] { m_recorder.calls << "end"; });
    // Removes the Bvr.ini a previous row wrote, so an empty ini column really means there is no
    // file.
    QFile::remove(m_dir.filePath(QStringLiteral("program/Bvr.ini")));
}

void StartupTest::cleanup() {
    m_dialogsIn.reset();
    setEndProgramHandler({});
}

void StartupTest::settings_data() {
    QTest::addColumn<QByteArray>("ini"); // empty: no Bvr.ini
    QTest::addColumn<QString>("outputDir");
    QTest::addColumn<int>("jump");
    QTest::addColumn<int>("noTips");

    // The fields start at 77 so that a field left unchanged shows.
    QTest::newRow("no settings file") << QByteArray() << "" << 0 << 0;
    QTest::newRow("all keys")
        << QByteArray("[Setting]\r\nJump=120\r\nStart=1\r\nAddCommand=1\r\nCtoMenu=/music/out\r\n")
        << "/music/out" << 120 << 1;
    QTest::newRow("jump with trailing letters")
        << QByteArray("[Setting]\r\nJump=12abc\r\n") << "" << 12 << 0;
    QTest::newRow("halves to even")
        << QByteArray("[Setting]\r\nJump=13.5\r\nStart=12.5\r\n") << "" << 14 << 12;
    QTest::newRow("start 2") << QByteArray("[Setting]\r\nStart=2\r\n") << "" << 0 << 2;
    // 2147483648 is one past qint32 and -1e12 is far below it, so both fields keep their 77. A
    // missing key or file gives 0 instead.
    QTest::newRow("out of range leaves fields")
        << QByteArray("[Setting]\r\nJump=2147483648\r\nStart=-1e12\r\n") << "" << 77 << 77;
    QTest::newRow("empty values") << QByteArray("[Setting]\r\nJump=\r\nStart=\r\nCtoMenu=\r\n")
                                  << "" << 0 << 0;
    // The same folder stored as encodeAnsiText writes it (GBK) and, in the next row, as UTF-8.
    // Both must read back as the same text.
    QTest::newRow("gbk folder") << encodeAnsiText(
                                       QStringLiteral("[Setting]\r\nCtoMenu=/音乐/转换\r\n"), false)
                                << QStringLiteral("/音乐/转换") << 0 << 0;
    QTest::newRow("utf8 folder") << QStringLiteral("[Setting]\r\nCtoMenu=/音乐/转换\r\n").toUtf8()
                                 << QStringLiteral("/音乐/转换") << 0 << 0;
    // Section and key match in any case, the blanks around = are dropped, and the quotes keep the
    // blanks inside the value.
    QTest::newRow("quoted folder with blanks")
        << QByteArray("[setting]\r\nctomenu = \" /my music \"\r\n") << " /my music " << 0 << 0;
}

void StartupTest::settings() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, outputDir);
    QFETCH(int, jump);
    QFETCH(int, noTips);

    ProgramState state;
    state.IniPath = programFolder() + QStringLiteral("/Bvr.ini");
    state.JumpFrames = 77;
    state.NoTipsAtStart = 77;
    // With an empty ini no file is written, and init has already removed any older one.
    if (!ini.isEmpty())
        QVERIFY(writeFile(state.IniPath, ini));
    settingsfile::readStartupSettings(state);

    QCOMPARE(state.OutputDir, outputDir);
    QVERIFY(state.OutputDir.size() >= 2 || outputDir.isEmpty());
    QCOMPARE(state.JumpFrames, jump);
    QCOMPARE(state.NoTipsAtStart, noTips);
}

void StartupTest::readIniCutsAt255Bytes() {
    ProgramState state;
    state.IniPath = programFolder() + QStringLiteral("/Bvr.ini");
    state.JumpFrames = 5;
    const QString chinese(200, QChar(0x97F3)); // two bytes each in GBK
    QVERIFY(writeFile(state.IniPath, encodeAnsiText("[Setting]\r\nCtoMenu=" + chinese +
                                                        "\r\nJump=" + QString(300, u'1') + "\r\n",
                                                    false)));
    settingsfile::readStartupSettings(state);
    // The value is cut at 255 bytes. The 200 characters take 400 bytes, and 255 bytes hold 127
    // whole characters (254 bytes), so the odd byte is dropped.
    QCOMPARE(state.OutputDir, chinese.left(127));
    // 255 ones: far beyond 32 bits, so the field stays as it was.
    QCOMPARE(state.JumpFrames, 5);

    // ReadINI gives the value as raw text, also cut at 255 bytes: here 255 ones of one byte each.
    QCOMPARE(settingsfile::ReadINI(state.IniPath, QStringLiteral("Jump")), QString(255, u'1'));
    // The default " ", its blank dropped.
    QCOMPARE(settingsfile::ReadINI(state.IniPath, QStringLiteral("Missing")), QString());
}

void StartupTest::windowChoice_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("conversion");
    // An existing regular file opens the conversion window, hidden files too.
    QTest::newRow("existing file") << m_dir.filePath(QStringLiteral("My Song.mp3")) << true;
    QTest::newRow("hidden file") << m_dir.filePath(QStringLiteral(".hidden.mp3")) << true;
    // A relative name of two characters is enough; one character never is, even though the file
    // "a" exists.
    QTest::newRow("relative name of two characters") << "ab" << true;
    QTest::newRow("one character naming a file") << "a" << false;
    QTest::newRow("folder") << m_dir.filePath(QStringLiteral("a folder.mp3")) << false;
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.mp3")) << false;
    QTest::newRow("empty") << "" << false;
    // /dev/null exists but is no regular file.
    QTest::newRow("device") << "/dev/null" << false;
}

void StartupTest::windowChoice() {
    QFETCH(QString, argument);
    QFETCH(bool, conversion);
    QCOMPARE(opensConversionWindow(argument), conversion);
}

void StartupTest::largeFonts_data() {
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<bool>("large");
    // 96 is the only normal value; lower values count as large fonts too. 96.001 counts as 96, so
    // the check allows a small difference.
    QTest::newRow("normal 96") << qreal(96) << false;
    QTest::newRow("large fonts 120") << qreal(120) << true;
    QTest::newRow("144") << qreal(144) << true;
    QTest::newRow("72") << qreal(72) << true;
    QTest::newRow("near 96") << qreal(96.001) << false;
}

void StartupTest::largeFonts() {
    QFETCH(qreal, dpi);
    QFETCH(bool, large);
    QCOMPARE(largeFontDisplay(dpi), large);
}

void StartupTest::sequence_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("commandArg");
    QTest::addColumn<QStringList>("calls");

    // The full path with no file argument: skin, prepare, main window, then tips.
    const QStringList mainAndTips = {"skin", "prepare", "main", "tips"};
    const QString song = m_dir.filePath(QStringLiteral("My Song.mp3"));
    QTest::newRow("no arguments, no settings")
        << QByteArray() << QStringList() << "" << mainAndTips;
    // Start=1 turns the tips off. Start=2, like having no setting, shows them.
    QTest::newRow("tips switched off") << QByteArray("[Setting]\r\nStart=1\r\n") << QStringList()
                                       << "" << QStringList{"skin", "prepare", "main"};
    QTest::newRow("start 2 shows tips")
        << QByteArray("[Setting]\r\nStart=2\r\n") << QStringList() << "" << mainAndTips;
    // The whole path, blanks included, becomes CommandArg, and the conversion window takes the
    // place of the main window and the tips.
    QTest::newRow("file with blanks converts")
        << QByteArray("[Setting]\r\nStart=1\r\n") << QStringList{song} << song
        << QStringList{"skin", "prepare", "conversion"};
    // CommandArg keeps the argument even when it opens no conversion window.
    QTest::newRow("missing file opens main window")
        << QByteArray() << QStringList{song + "x"} << song + "x" << mainAndTips;
    QTest::newRow("one-character argument")
        << QByteArray() << QStringList{"a"} << "a" << mainAndTips;
}

void StartupTest::sequence() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, arguments);
    QFETCH(QString, commandArg);
    QFETCH(QStringList, calls);
    if (!ini.isEmpty())
        QVERIFY(writeFile(programFolder() + QStringLiteral("/Bvr.ini"), ini));

    ProgramState state;
    // The start-up input is the program folder, the arguments and the display DPI. At 96 start-up
    // goes on and returns true.
    QVERIFY(runStartup({programFolder(), arguments, 96}, m_recorder, state));
    QCOMPARE(m_recorder.calls, calls);
    // AppDir gains a trailing slash, and the ini path is built on it.
    QCOMPARE(state.AppDir, programFolder() + u'/');
    QCOMPARE(state.IniPath, programFolder() + QStringLiteral("/Bvr.ini"));
    QCOMPARE(state.CommandArg, commandArg);
}

// Also with a file argument: the message and the end come first, and
// nothing else runs.
void StartupTest::largeFontsEndBeforeAnythingElse() {
    ProgramState state;
    const QString song = m_dir.filePath(QStringLiteral("My Song.mp3"));
    // At 120 DPI runStartup returns false. AppDir is already set by then, but IniPath and
    // CommandArg are not.
    QVERIFY(!runStartup({programFolder(), {song}, 120}, m_recorder, state));
    QCOMPARE(m_recorder.calls, (QStringList{"warning: " + kLargeFontMessage, "end"}));
    QCOMPARE(state.AppDir, programFolder() + u'/');
    QVERIFY(state.IniPath.isEmpty());
    QVERIFY(state.CommandArg.isEmpty());
}

void StartupTest::rootProgramFolder() {
    ProgramState state;
    // With / as the program folder no second slash is added, so the ini path is /Bvr.ini.
    // /dev/null is kept as the argument but opens the main window.
    QVERIFY(
        runStartup({QStringLiteral("/"), {QStringLiteral("/dev/null")}, 96}, m_recorder, state));
    QCOMPARE(state.AppDir, QStringLiteral("/"));
    QCOMPARE(state.IniPath, QStringLiteral("/Bvr.ini"));
    QCOMPARE(state.CommandArg, QStringLiteral("/dev/null"));
    QVERIFY(m_recorder.calls.contains("main"));
}

QTEST_GUILESS_MAIN(StartupTest)
#include "StartupTest.moc"
