// The settings dialog with its profile file on disk: load, OK, Cancel and
// the close box, Browse, the context-menu box, the mail link and the places
// of its controls.
#include "Seter.h"
#include "ContextMenuSwitch.h"
#include "FileTypeEntry.h"
#include "InTheWay.h"
#include "MailLink.h"
#include "MakerInfo.h"
#include "ProfileFile.h"
#include "ProgramState.h"
#include "RecordingOpener.h"
#include "ScriptedDialogs.h"
#include "StandIn.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace belvor;

namespace {

// Records each call as a line of text so tests can compare the order of installs and removes; its
// type name is fixed, so install lines read "install audio/mpeg <program>".
struct FakeEntry : FileTypeEntry {
    QStringList calls;
    QString typeName() const override { return QStringLiteral("audio/mpeg"); }
    Result install(const QString& type, const QString& program) override {
        calls << QStringLiteral("install ") + type + u' ' + program;
        return {};
    }
    Result remove() override {
        calls << QStringLiteral("remove");
        return {};
    }
};

// A box as the settings file counts it: 0 cleared, 1 ticked, 2 greyed.
int boxValue(const QCheckBox* box) {
    return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
}

// The exact line FakeEntry records when the dialog installs the entry, built from
// runningProgramPath so it matches wherever the test binary runs.
QString installCall() {
    return QStringLiteral("install audio/mpeg ") + ContextMenuSwitch::runningProgramPath();
}

} // namespace

class SeterTest : public QObject {
    Q_OBJECT

private:
    // Serves as program folder, settings folder and HOME, so every file the tests touch stays
    // inside it.
    QTemporaryDir m_dir;
    ProgramState m_state;
    testsupport::ScriptedDialogs m_dialogs;
    FakeEntry m_entry;
    testsupport::RecordingOpener m_opener;
    // Declared after the doubles they name, so they are destroyed before them.
    testsupport::StandIn<UserDialogs> m_dialogsIn{userDialogs(), m_dialogs};
    testsupport::StandIn<FileTypeEntry> m_entryIn{fileTypeEntry(), m_entry};
    testsupport::StandIn<UrlOpener> m_openerIn{urlOpener(), m_opener};
    // A QPointer turns null once the dialog is deleted, which lets QTRY_VERIFY(!m_seter) detect
    // that OK or Cancel closed and freed it.
    QPointer<Seter> m_seter;

    // The same path load() expects the dialog to record in m_state.IniPath.
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Bvr.ini")); }
    QByteArray iniBytes() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    void writeIni(const QByteArray& bytes) {
        // Removing first means a null array leaves no file at all, while an empty non-null array
        // writes an empty file.
        QFile::remove(iniPath());
        if (bytes.isNull())
            return;
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    template <class W> W* child(const char* name) {
        W* widget = m_seter->findChild<W*>(QString::fromLatin1(name));
        // A missing control only warns and yields null, so the log names the object name that was
        // not found.
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }
    // Opens the dialog as the main window's button does.
    void open(const QByteArray& ini, qint32 jump, qint32 noTips) {
        writeIni(ini);
        // Both values are set before showFor, because the dialog takes the jump and start values
        // from program state when it loads, not from the file.
        m_state.JumpFrames = jump;
        m_state.NoTipsAtStart = noTips;
        m_seter = Seter::showFor(nullptr, m_state);
        QVERIFY(m_seter);
    }

private slots:
    void initTestCase() {
        // In test mode QStandardPaths returns test locations under HOME; with HOME pointed at the
        // temporary folder, nothing in the real home is read or written.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // A home of its own: the real context-menu entries, for the tests that
        // use them, go to its test-mode data folder.
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("system")).toUtf8());
    }

    void init() {
        // Runs before every row; it puts the fake entry back, because contextMenuFailureIsTold
        // clears it to reach the real one.
        fileTypeEntry().setStandIn(&m_entry);
        m_state = {};
        // The folder paths end in '/', so the settings file is found by appending "Bvr.ini".
        m_state.AppDir = m_dir.path() + u'/';
        m_state.SettingsDir = m_state.AppDir;
        m_dialogs = {};
        m_entry.calls.clear();
        m_opener.opened.clear();
    }

    // Deleting a null QPointer does nothing, so this is harmless after a test whose dialog already
    // closed itself.
    void cleanup() { delete m_seter; }

    void load_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("jump");
        QTest::addColumn<int>("noTips");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("check1");
        QTest::addColumn<QStringList>("entryCalls");
        QTest::addColumn<QString>("jumpText");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("check2");

        // With no file nothing is installed or removed, and every control shows zero.
        QTest::newRow("no settings file")
            << QByteArray() << 0 << 0 << QString() << 0 << QStringList{} << "0" << 0 << 0;
        // The file's Jump=7 is ignored: label and slider show 250 from program state; AddCommand=1
        // installs at load.
        QTest::newRow("entry wanted")
            << QByteArray("[Setting]\r\nCtoMenu=/music/out\r\nAddCommand=1\r\nJump=7\r\n") << 250
            << 1 << "/music/out" << 1 << QStringList{installCall()} << "250" << 250 << 1;
        // Section and key match regardless of case, and spaces around the value are dropped; 2
        // greys the box and removes the entry, and noTips 2 greys the start box.
        QTest::newRow("greyed boxes") << QByteArray("[setting]\r\n addcommand = 2 \r\n") << 10 << 2
                                      << QString() << 2 << QStringList{"remove"} << "10" << 10 << 2;
        // Only the leading digits count, so "1abc" reads as 1, and the quotes around the folder
        // are stripped.
        QTest::newRow("leading number")
            << QByteArray("[Setting]\r\nAddCommand=1abc\r\nCtoMenu=\"/quoted folder\"\r\n") << 5
            << 0 << "/quoted folder" << 1 << QStringList{installCall()} << "5" << 5 << 0;
        // 1.5 rounds to 2, so the box comes up greyed and the entry is removed.
        QTest::newRow("rounded to greyed")
            << QByteArray("[Setting]\r\nAddCommand=1.5\r\n") << 0 << 0 << QString() << 2
            << QStringList{"remove"} << "0" << 0 << 0;
        // 3 is outside 0..2 and reads as cleared with no entry call; noTips 5 likewise leaves the
        // start box cleared.
        QTest::newRow("not a box value")
            << QByteArray("[Setting]\r\nAddCommand=3\r\nCtoMenu=\r\n") << 0 << 5 << QString() << 0
            << QStringList{} << "0" << 0 << 0;
        // A value with no number reads as 0, and noTips -1 also leaves the start box cleared.
        QTest::newRow("no number") << QByteArray("[Setting]\r\nAddCommand=yes\r\n") << 0 << -1
                                   << QString() << 0 << QStringList{} << "0" << 0 << 0;
        QTest::newRow("chinese folder, UTF-8 file")
            << QByteArray("[Setting]\r\nCtoMenu=/音乐/转换 结果\r\n") << 1000 << 0
            << "/音乐/转换 结果" << 0 << QStringList{} << "1000" << 1000 << 0;
        // The label shows the full 1500 while the slider stops at its maximum of 1000.
        QTest::newRow("jump beyond the slider")
            << QByteArray() << 1500 << 0 << QString() << 0 << QStringList{} << "1500" << 1000 << 0;
        // Below the slider the label still shows -3 and the slider rests at 0.
        QTest::newRow("jump below the slider")
            << QByteArray() << -3 << 0 << QString() << 0 << QStringList{} << "-3" << 0 << 0;
    }

    void load() {
        QFETCH(QByteArray, ini);
        QFETCH(int, jump);
        QFETCH(int, noTips);
        open(ini, jump, noTips);
        QCOMPARE(m_state.IniPath, iniPath());
        QCOMPARE(m_seter->windowTitle(), QStringLiteral("Belvor Setup"));
        QTEST(child<QLineEdit>("Text1")->text(), "folder");
        QTEST(boxValue(child<QCheckBox>("Check1")), "check1");
        QTEST(m_entry.calls, "entryCalls");
        QTEST(child<QLabel>("Label2(2)")->text(), "jumpText");
        QTEST(child<QSlider>("Slider1")->value(), "slider");
        QTEST(boxValue(child<QCheckBox>("Check2")), "check2");
        QVERIFY(child<QPushButton>("Command2")->isEnabled());
        // The dialog's context menu reports the type name only when the first entry call at load
        // was an install.
        QCOMPARE(m_seter->contextMenu().kv(), m_entry.calls.value(0).startsWith(u'i')
                                                  ? QStringLiteral("audio/mpeg")
                                                  : QString());
        // Loading reads; it writes nothing.
        QCOMPARE(iniBytes(), ini.isNull() ? QByteArray("<none>") : ini);
    }

    void okBeforeLoadIsDisabled() {
        // Built directly rather than through showFor, so nothing is loaded, and OK stays disabled
        // until a load.
        Seter seter(nullptr, m_state);
        QVERIFY(!seter.findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
    }

    void ok_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("jump");
        QTest::addColumn<int>("noTips");
        QTest::addColumn<int>("moveSliderTo"); // -1: left alone
        QTest::addColumn<bool>("clickCheck2");
        QTest::addColumn<QString>("typedFolder"); // null: left alone
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("jumpAfter");
        QTest::addColumn<int>("noTipsAfter");

        // With no file the four keys are written in the order Jump, Start, AddCommand, CtoMenu,
        // each line ending in CRLF.
        QTest::newRow("unchanged, no file: four keys in order")
            << QByteArray() << 0 << 0 << -1 << false << QString()
            << QByteArray("[Setting]\r\nJump=0\r\nStart=0\r\nAddCommand=0\r\nCtoMenu=\r\n") << 0
            << 0;
        // Jump starts at 20 and the slider moves it to 250; one click turns the start box from 0
        // to 1.
        QTest::newRow("slider to 250, start box ticked")
            << QByteArray() << 20 << 0 << 250 << true << "/music/wav"
            << QByteArray(
                   "[Setting]\r\nJump=250\r\nStart=1\r\nAddCommand=0\r\nCtoMenu=/music/wav\r\n")
            << 250 << 1;
        // The click turns Start from 1 to 0, which matches the file, so the bytes come back
        // unchanged, including the comment and the Jump=9 under [Other].
        QTest::newRow("other lines kept, keys replaced in place")
            << QByteArray(
                   "; mine\r\n[Other]\r\nJump=9\r\n[Setting]\r\nCtoMenu=/old\r\nAddCommand=1\r\n"
                   "Start=0\r\nJump=30\r\nExtra=x\r\n")
            << 30 << 1 << -1 << true << QString()
            << QByteArray(
                   "; mine\r\n[Other]\r\nJump=9\r\n[Setting]\r\nCtoMenu=/old\r\nAddCommand=1\r\n"
                   "Start=0\r\nJump=30\r\nExtra=x\r\n")
            << 30 << 0;
        // The existing AddCommand line keeps its place, and the missing keys follow it in their
        // usual order; noTips 2 stores Start=2.
        QTest::newRow("greyed boxes store 2")
            << QByteArray("[Setting]\r\nAddCommand=2\r\n") << 0 << 2 << -1 << false << QString()
            << QByteArray("[Setting]\r\nAddCommand=2\r\nJump=0\r\nStart=2\r\nCtoMenu=\r\n") << 0
            << 2;
        // 4000 is clamped to the slider's 1000, which then goes both to the file and back to
        // program state.
        QTest::newRow("jump beyond the slider stores its end")
            << QByteArray() << 4000 << 0 << -1 << false << "/music"
            << QByteArray("[Setting]\r\nJump=1000\r\nStart=0\r\nAddCommand=0\r\nCtoMenu=/music\r\n")
            << 1000 << 0;
    }

    void ok() {
        QFETCH(QByteArray, ini);
        QFETCH(int, jump);
        QFETCH(int, noTips);
        QFETCH(int, moveSliderTo);
        QFETCH(bool, clickCheck2);
        QFETCH(QString, typedFolder);
        open(ini, jump, noTips);
        if (moveSliderTo >= 0) {
            child<QSlider>("Slider1")->setValue(moveSliderTo);
            // The label follows the slider at once, before OK.
            QCOMPARE(child<QLabel>("Label2(2)")->text(), QString::number(moveSliderTo));
        }
        if (clickCheck2)
            QTest::mouseClick(child<QCheckBox>("Check2"), Qt::LeftButton, {}, QPoint(5, 6));
        if (!typedFolder.isNull())
            child<QLineEdit>("Text1")->setText(typedFolder);
        QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
        // Polls, because the dialog is deleted only after the click returns.
        QTRY_VERIFY(!m_seter); // closed and gone
        QTEST(iniBytes(), "written");
        QTEST(int(m_state.JumpFrames), "jumpAfter");
        QTEST(int(m_state.NoTipsAtStart), "noTipsAfter");
        // A successful save shows no message at all.
        QCOMPARE(m_dialogs.messageTexts(), QStringList{});
    }

    void cancelStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Command1";
        QTest::newRow("Alt+C") << "alt+c";
        QTest::newRow("close box") << "close";
    }

    void cancelStoresNothing() {
        QFETCH(QString, how);
        const QByteArray ini("[Setting]\r\nJump=30\r\nStart=0\r\nAddCommand=0\r\n");
        open(ini, 30, 0);
        child<QSlider>("Slider1")->setValue(500);
        QTest::mouseClick(child<QCheckBox>("Check2"), Qt::LeftButton, {}, QPoint(5, 6));
        QTest::mouseClick(child<QCheckBox>("Check1"), Qt::LeftButton, {}, QPoint(5, 6));
        if (how == u"close") {
            m_seter->close();
        } else if (how == u"alt+c") {
            // A keyboard shortcut reaches the dialog only once its window is active.
            QVERIFY(QTest::qWaitForWindowActive(m_seter));
            QTest::keyClick(m_seter, Qt::Key_C, Qt::AltModifier);
        } else {
            QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
        }
        QTRY_VERIFY(!m_seter);
        // The slider and start-box changes are dropped, so neither the file nor the state moves.
        QCOMPARE(iniBytes(), ini);
        QCOMPARE(m_state.JumpFrames, 30);
        QCOMPARE(m_state.NoTipsAtStart, 0);
        // The entry written by the click stays.
        QCOMPARE(m_entry.calls, QStringList{installCall()});
    }

    void altOIsOk() {
        open(QByteArray(), 12, 0);
        QVERIFY(QTest::qWaitForWindowActive(m_seter));
        // Escape does nothing here, so the dialog must still be showing afterwards.
        QTest::keyClick(m_seter, Qt::Key_Escape); // no cancel button: stays open
        QVERIFY(m_seter && m_seter->isVisible());
        QTest::keyClick(m_seter, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!m_seter);
        // Alt+O acts as OK and saves the jump from state as the first key.
        QVERIFY(iniBytes().startsWith("[Setting]\r\nJump=12\r\n"));
    }

    void browse_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("a folder") << "/music/新 歌";
        // A cancelled folder choice answers with an empty string, which replaces the text too.
        QTest::newRow("cancelled: the box empties") << "";
        QTest::newRow("the root") << "/";
    }

    void browse() {
        QFETCH(QString, answer);
        open(QByteArray("[Setting]\r\nCtoMenu=/before\r\n"), 0, 0);
        QCOMPARE(child<QLineEdit>("Text1")->text(), QStringLiteral("/before"));
        // The scripted dialogs answer the next folder request with this value and record its
        // title.
        m_dialogs.folderAnswers = {answer};
        QTest::mouseClick(child<QPushButton>("Command3"), Qt::LeftButton);
        QCOMPARE(m_dialogs.folderTitles, QStringList{QStringLiteral("选择驱动器或文件夹: ")});
        QCOMPARE(child<QLineEdit>("Text1")->text(), answer);
        QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
        QTRY_VERIFY(!m_seter);
        // "<missing>" as the default tells an absent key from one saved empty.
        QCOMPARE(profile::readString(iniPath(), QStringLiteral("Setting"),
                                     QStringLiteral("CtoMenu"), QStringLiteral("<missing>")),
                 answer);
    }

    // The file cannot be written: OK says so, naming the file and the
    // reason; memory holds the new values and the dialog closes.
    void okTellsWhenTheFileCannotBeWritten() {
        // A plain file used as the settings folder means Bvr.ini can never be created under it.
        QFile blocker(m_dir.filePath(QStringLiteral("not a folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The settings folder alone is blocked: the file is the one there.
        m_state.SettingsDir = blocker.fileName() + u'/';
        open(QByteArray(), 0, 0);
        child<QSlider>("Slider1")->setValue(300);
        QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
        QTRY_VERIFY(!m_seter);
        QCOMPARE(m_dialogs.messages.size(), 1);
        const QString message = m_dialogs.messages.first().text;
        QVERIFY2(message.contains(blocker.fileName() + QStringLiteral("/Bvr.ini")),
                 qPrintable(message));
        // The text after the closing quote and colon is the reason, which must not be empty.
        QVERIFY2(message.section(QStringLiteral("”："), 1).size() > 0, qPrintable(message));
        // The slider's 300 reaches program state even though the file was not written.
        QCOMPARE(m_state.JumpFrames, 300);
    }

    // A settings file that is there but cannot be read is named when the
    // dialog opens, and OK leaves it as it stands; so does OK with a file
    // made read-only, which it names then.
    void settingsFileThatCannotBeWrittenIsLeftAlone_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<QString>("toldAtLoad"); // empty: nothing said at load
        QTest::newRow("an oversized file") << "oversized" << QStringLiteral("文件太大，未读取");
        QTest::newRow("a FIFO") << "fifo" << QStringLiteral("这不是普通文件");
        QTest::newRow("a folder") << "folder" << QStringLiteral("这不是普通文件");
        QTest::newRow("a read-only file") << "read-only" << QString();
    }
    void settingsFileThatCannotBeWrittenIsLeftAlone() {
        QFETCH(QString, inPlace);
        QFETCH(QString, toldAtLoad);
        const QByteArray name = QFile::encodeName(iniPath());
        // Both removals clear whatever an earlier row left, either a file or a folder.
        QFile::remove(iniPath()); // what an earlier row may have left
        QDir().rmdir(iniPath());
        QByteArray bytes = "[Setting]\r\nJump=5\r\n";
        if (inPlace == u"oversized")
            bytes += QByteArray(6'000'000, ';');
        if (inPlace == u"oversized" || inPlace == u"read-only")
            writeIni(bytes);
        // 0444 makes the file read-only, so only saving fails and loading says nothing.
        if (inPlace == u"read-only")
            QCOMPARE(::chmod(name.constData(), 0444), 0);
        if (inPlace == u"fifo" || inPlace == u"folder")
            QVERIFY(testsupport::putInTheWay(iniPath(), inPlace));
        // A snapshot of the node, compared after OK to show it was left as it stood.
        const auto before = testsupport::nodeAt(iniPath());
        QVERIFY(before);

        m_state.JumpFrames = 5;
        m_seter = Seter::showFor(nullptr, m_state);
        QVERIFY(m_seter);
        QCOMPARE(m_dialogs.messages.size(), toldAtLoad.isEmpty() ? 0 : 1);
        if (!toldAtLoad.isEmpty()) {
            const QString told = m_dialogs.messages.first().text;
            QVERIFY2(told.contains(iniPath()) && told.contains(QStringLiteral("无法读取")) &&
                         told.contains(toldAtLoad),
                     qPrintable(told));
        }
        child<QSlider>("Slider1")->setValue(300);
        QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
        QTRY_VERIFY(!m_seter);
        // OK adds one message naming the file, after any message given at load.
        QCOMPARE(m_dialogs.messages.size(), toldAtLoad.isEmpty() ? 1 : 2);
        QVERIFY2(m_dialogs.messages.last().text.contains(iniPath()),
                 qPrintable(m_dialogs.messages.last().text));
        QVERIFY(testsupport::nodeAt(iniPath()) == before);
        if (inPlace == u"folder")
            QVERIFY(QDir(iniPath()).removeRecursively());
        else
            QVERIFY(QFile::remove(iniPath()));
    }

    // Each click acts on the entry at once, not when OK is pressed.
    void contextMenuBoxActsOnEveryClick() {
        open(QByteArray(), 0, 0);
        auto* box = child<QCheckBox>("Check1");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(box->checkState(), Qt::Checked);
        QCOMPARE(m_seter->contextMenu().kv(), QStringLiteral("audio/mpeg"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(box->checkState(), Qt::Unchecked);
        QCOMPARE(m_entry.calls, (QStringList{installCall(), QStringLiteral("remove")}));
    }

    // The real entries: a tick that cannot write them all is told with the
    // file and the reason.
    void contextMenuFailureIsTold_data() {
        QTest::addColumn<QString>("blocker"); // a file put where the entries go
        QTest::addColumn<QString>("reason");
        QTest::newRow("foreign file of the same name")
            << QStringLiteral("nemo/actions/belvor-convert-to-wav.nemo_action")
            << QStringLiteral("不是Belvor写的");
        QTest::newRow("folder that cannot be made")
            << QStringLiteral("kio") << QStringLiteral("无法建立它的文件夹");
    }

    void contextMenuFailureIsTold() {
        QFETCH(QString, blocker);
        QFETCH(QString, reason);
        // The test-mode data folder under the temporary HOME, where the real entries are written.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(data.startsWith(m_dir.path() + u'/'));
        // Wiped and made again so files from earlier rows cannot change the outcome.
        QDir(data).removeRecursively();
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir(data).mkpath(QFileInfo(blocker).path()));
        QFile file(data + u'/' + blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        fileTypeEntry().setStandIn(nullptr);
        open(QByteArray(), 0, 0);
        auto* box = child<QCheckBox>("Check1");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(m_dialogs.messages.size(), 1);
        const auto message = m_dialogs.messages.first();
        QCOMPARE(message.icon, UserDialogs::Icon::Warning);
        QVERIFY2(message.text.startsWith(QStringLiteral("右键菜单项“转换为Wav”未能全部写入：\n“") +
                                         data + u'/' + blocker),
                 qPrintable(message.text));
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        // The part after the closing quote and colon holds the reason, which must be present.
        QVERIFY2(message.text.section(QStringLiteral("”："), 1).size() > 0,
                 qPrintable(message.text));
        // Removes whatever the real entry did write, so later tests start clean.
        QVERIFY(fileTypeEntry().get().remove());
    }

    void greyedBoxClickedClears() {
        open(QByteArray("[Setting]\r\nAddCommand=2\r\n"), 0, 0);
        auto* box = child<QCheckBox>("Check1");
        // From greyed, a click clears the box, and later clicks only toggle between cleared and
        // ticked.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(box->checkState(), Qt::Unchecked);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(box->checkState(), Qt::Checked);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(box->checkState(), Qt::Unchecked); // never greyed by a click
        // The first remove comes from loading the greyed value; each click then adds one call.
        QCOMPARE(m_entry.calls, (QStringList{"remove", "remove", installCall(), "remove"}));
    }

    void programPathIsTheRunningFolderAndBelvor() {
        QCOMPARE(ContextMenuSwitch::runningProgramPath(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/belvor"));
    }

    void showingAgainBringsItForwardWithoutLoading() {
        QWidget owner;
        owner.setGeometry(200, 150, 600, 400);
        owner.show();
        writeIni(QByteArray("[Setting]\r\nAddCommand=1\r\n"));
        // Loading finds AddCommand=1 and installs once.
        m_seter = Seter::showFor(&owner, m_state);
        QCOMPARE(m_entry.calls.size(), 1);
        // Centred on its owner to within 4 pixels, measured as a Manhattan distance.
        QVERIFY((m_seter->frameGeometry().center() - owner.frameGeometry().center())
                    .manhattanLength() <= 4);
        QVERIFY(m_seter->isVisible());
        QVERIFY(!(m_seter->windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(m_seter->minimumSize(), m_seter->maximumSize());
        // A second showFor brings back the same dialog and does not load again, so the call count
        // stays at 1.
        QCOMPARE(Seter::showFor(&owner, m_state), m_seter.data());
        QCOMPARE(m_entry.calls.size(), 1);
        // Deleted while its owner still exists; cleanup then sees a null pointer.
        delete m_seter;
    }

    void controlsStandInTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place"); // in its frame or the dialog
        // The frames stand 90 twips down, then each under the one before with
        // gaps of 30, 30 and 15, the last ending at 3555; the bottom row 75 under it.
        QTest::newRow("Frame1(0)") << "Frame1(0)" << twipsRect(90, 90, 5550, 825);
        // From the 90 + 825 = 915 end of the first frame, a gap of 30 gives 945; 945 + 1095 =
        // 2040, plus 30 gives 2070; 2070 + 825 = 2895, plus 15 gives 2910; 2910 + 645 = 3555.
        QTest::newRow("Frame1(1)") << "Frame1(1)" << twipsRect(105, 945, 5550, 1095);
        QTest::newRow("Frame2") << "Frame2" << twipsRect(105, 2070, 5550, 825);
        QTest::newRow("Frame1(2)") << "Frame1(2)" << twipsRect(105, 2910, 5550, 645);
        QTest::newRow("Slider1") << "Slider1" << twipsRect(135, 495, 5280, 300);
        QTest::newRow("Label2(1)") << "Label2(1)" << twipsRect(3915, 270, 735, 195);
        QTest::newRow("Label2(2)") << "Label2(2)" << twipsRect(4725, 225, 600, 240);
        // Check1 and Check2 share a rectangle because each is placed inside its own frame.
        QTest::newRow("Check1") << "Check1" << twipsRect(180, 270, 2220, 195);
        QTest::newRow("Label2(0)") << "Label2(0)" << twipsRect(180, 810, 5235, 195);
        QTest::newRow("Text1") << "Text1" << twipsRect(105, 255, 4545, 270);
        QTest::newRow("Command3") << "Command3" << twipsRect(4680, 255, 810, 270);
        QTest::newRow("Label4") << "Label4" << twipsRect(105, 570, 5400, 210);
        QTest::newRow("Check2") << "Check2" << twipsRect(180, 270, 2220, 195);
        // The bottom buttons stand at 3555 + 75 = 3630 twips from the dialog's top.
        QTest::newRow("Command1") << "Command1" << twipsRect(3510, 3555 + 75, 1050, 330);
        QTest::newRow("Command2") << "Command2" << twipsRect(4635, 3555 + 75, 1050, 330);
    }

    void controlsStandInTheirPlaces() {
        QFETCH(QString, name);
        Seter seter(nullptr, m_state);
        const QWidget* widget = seter.findChild<QWidget*>(name);
        QVERIFY(widget);
        QTEST(widget->geometry(), "place");
        QCOMPARE(seter.size(), twipsRect(0, 0, 5820, 4050).size());
        const auto* mail = seter.findChild<QLabel*>(QStringLiteral("Label3"));
        // The mail label sits 150 twips under the last frame, below the buttons' 75.
        QCOMPARE(mail->pos(), twipsPoint(165, 3555 + 150));
        QCOMPARE(mail->text(), QStringLiteral("Mail To Me:") + makerInfo().mailAddress);
        QVERIFY(mail->font().underline());
        const auto* ok = seter.findChild<QPushButton*>(QStringLiteral("Command2"));
        QCOMPARE(ok->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(ok->toolTip(), QStringLiteral("确定"));
        // Neither default nor auto-default, so Enter does not press OK.
        QVERIFY(!ok->isDefault() && !ok->autoDefault());
        auto* slider = seter.findChild<QSlider*>(QStringLiteral("Slider1"));
        QCOMPARE(slider->maximum(), 1000);
        // A single step moves the slider by 5 and a page step by 10, up to 1000.
        QCOMPARE(slider->singleStep(), 5);
        QCOMPARE(slider->pageStep(), 10);
    }

    void mailLinkLightsUpAndOpensMail() {
        open(QByteArray(), 0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(m_seter));
        auto* mail = child<MailLink>("Label3");
        // Lit means a pure red text colour together with a bold font.
        const auto red = [&] {
            return mail->palette().color(QPalette::WindowText) == QColor(255, 0, 0) &&
                   mail->font().bold();
        };
        QVERIFY(!red());
        QTest::mouseMove(mail, QPoint(5, 5));
        QTRY_VERIFY(red());
        // Over a frame it stays lit; in the gap between two frames it goes out.
        QTest::mouseMove(child<QGroupBox>("Frame1(1)"), QPoint(100, 30));
        QVERIFY(red());
        QTest::mouseMove(m_seter, QPoint(200, 62));
        QTRY_VERIFY(!red());
        // Once it goes out, the text turns back to black.
        QCOMPARE(mail->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(5, 5));
        // The click hands exactly one mailto URL, the maker's address, to the opener.
        QCOMPARE(m_opener.opened,
                 QList<QUrl>{QUrl(QStringLiteral("mailto:") + makerInfo().mailAddress)});
    }
};

QTEST_MAIN(SeterTest)
#include "SeterTest.moc"
