// The 转换为Wav entries in a temporary data folder: each file read in its own
// syntax and run as its file manager runs it, against a stand-in program
// that records its arguments; removal; the MP3 default program untouched.
#include "FileTypeEntry.h"
#include "EntrySyntax.h"
#include "InTheWay.h"

#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

using namespace belvor;
using namespace entrysyntax;

namespace {

const QString kDolphin = QStringLiteral("kio/servicemenus/belvor-convert-to-wav.desktop");
const QString kNemo = QStringLiteral("nemo/actions/belvor-convert-to-wav.nemo_action");
const QString kScript = QStringLiteral("nautilus/scripts/转换为Wav");
const QString kActions = QStringLiteral("file-manager/actions/belvor-convert-to-wav.desktop");

// Every folder and file under `root`, with each file's bytes.
QMap<QString, QByteArray> tree(const QString& root) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            entries[name + u'/'] = {};
        } else {
            QFile file(path);
            entries[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
        }
    }
    return entries;
}

// GLib's g_pattern_match_simple, by which Thunar matches file names: '*'
// and '?' are wild, every other character stands for itself.
bool simplePatternMatch(const QString& pattern, const QString& name) {
    QString expression;
    for (const QChar c : pattern)
        expression += c == u'*'   ? QStringLiteral(".*")
                      : c == u'?' ? QStringLiteral(".")
                                  : QRegularExpression::escape(QString(c));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(name)
        .hasMatch();
}

bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

class FileTypeEntryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_data;   // where the entries go
    QString m_config; // XDG_CONFIG_HOME
    QString m_system; // XDG_CONFIG_DIRS
    QString m_record; // where the stand-in writes its arguments
    FileTypeEntry& entry() { return fileTypeEntry().get(); }

    // A stand-in program in a folder named `folder`: each run adds the count
    // of its arguments and the arguments, each ended by NUL, to m_record.
    QString standIn(const QString& folder) {
        const QString path = m_dir.filePath(QStringLiteral("programs/") + folder + "/belvor");
        const QByteArray script =
            "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> '" + m_record.toUtf8() + "'\n";
        return writeFile(path, script, true) ? path : QString();
    }

    QStringList recorded() {
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<nothing recorded>")};
        QStringList args = QString::fromUtf8(file.readAll()).split(QChar(0));
        args.removeLast(); // after the last NUL
        file.close();
        file.remove();
        return args;
    }

    // Runs argv without a shell, as the file managers do after their parsing.
    static bool runArgv(const QStringList& argv) {
        QProcess process;
        process.start(argv.value(0), argv.mid(1));
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // A home of its own, so that the test-mode data folder is this test's.
        qputenv("HOME", m_dir.path().toUtf8());
        m_data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY2(m_data.startsWith(m_dir.path() + u'/'), qPrintable(m_data));
        m_record = m_dir.filePath(QStringLiteral("record"));
        qputenv("XDG_DATA_HOME", m_data.toUtf8());
        m_config = m_dir.filePath(QStringLiteral("config"));
        m_system = m_dir.filePath(QStringLiteral("system"));
        qputenv("XDG_CONFIG_HOME", m_config.toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_system.toUtf8());
    }

    void init() {
        for (const QString& folder : {m_data, m_config, m_system})
            QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_data));
    }

    QString ucaPath() const { return m_config + QStringLiteral("/Thunar/uca.xml"); }

    // Belvor's actions in the Thunar file, and the others.
    QList<ThunarAction> thunarActions(bool belvors) {
        QFile file(ucaPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const auto all = readThunarActions(file.readAll());
        if (!all)
            return {ThunarAction{{QStringLiteral("error"), QStringLiteral("not well-formed")}}};
        QList<ThunarAction> chosen;
        for (const ThunarAction& action : *all)
            if ((action.value(QStringLiteral("unique-id")) == u"belvor-convert-to-wav") == belvors)
                chosen << action;
        return chosen;
    }

    void typeNameIsTheMimeTypeOfMp3Files() {
        const QString expected =
            QMimeDatabase()
                .mimeTypeForFile(QStringLiteral("a.mp3"), QMimeDatabase::MatchExtension)
                .name();
        QCOMPARE(expected, QStringLiteral("audio/mpeg"));
        QCOMPARE(entry().typeName(), expected);
    }

    // The file name carries blanks and Chinese characters (and characters a
    // shell would act on); the program folder the characters of each row.
    void eachEntryStartsTheProgramWithTheOneFile_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("blanks") << QStringLiteral("My Programs/Belvor 1.10");
        QTest::newRow("single quote") << QStringLiteral("Bob's tools");
        QTest::newRow("double quote") << QStringLiteral("the \"best\" one");
        QTest::newRow("dollar and backtick") << QStringLiteral("$HOME and `id` $(id)");
        QTest::newRow("backslash") << QStringLiteral("back\\slash\\\\two");
        QTest::newRow("chinese") << QStringLiteral("程序/播放器");
        QTest::newRow("field codes") << QStringLiteral("100% %f %F %%");
        QTest::newRow("line break") << QStringLiteral("two\nlines");
        QTest::newRow("shell words") << QStringLiteral("a;b&c|d>e<f*g?h#i~j(k)l\tm");
        QTest::newRow("all at once") << QStringLiteral(" lead 'x' \"y\" $z \\w 中文 %F ");
    }

    void eachEntryStartsTheProgramWithTheOneFile() {
        QFETCH(QString, folder);
        const QString program = standIn(folder);
        QVERIFY(!program.isEmpty());
        const QString songFolder = m_dir.filePath(QStringLiteral("音乐 收藏"));
        const QString song = songFolder + QStringLiteral("/我的 歌 'live' $1 & more.mp3");
        QVERIFY(writeFile(song, "not really sound"));
        const QString other = songFolder + QStringLiteral("/\"另一首\" \\ %f.MP3");
        QVERIFY(writeFile(other, "not really sound either"));

        // Nemo cannot start a program whose path holds a '%': its action is
        // left out and that is told; the other entries are written.
        const bool nemoToo = !program.contains(u'%');
        const Result installed = entry().install(QStringLiteral("audio/mpeg"), program);
        QCOMPARE(installed.ok(), nemoToo);
        if (!nemoToo) {
            const Failure nemo{Failure::Kind::ProgramPathUnusable, m_data + u'/' + kNemo, {}};
            QCOMPARE(installed.failures(), QList<Failure>{nemo}); // one failure only
        }

        // Dolphin: a service menu, executable, of type Service, for the MP3 type.
        const QString dolphinPath = m_data + u'/' + kDolphin;
        QVERIFY(QFileInfo(dolphinPath).isExecutable());
        const auto dolphin = readKeyFile(dolphinPath);
        QVERIFY(dolphin);
        const auto desktop = dolphin->value(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Type")), QStringLiteral("Service"));
        QCOMPARE(desktop.value(QStringLiteral("MimeType")), QStringLiteral("audio/mpeg;"));
        const QString actionGroup = QStringLiteral("Desktop Action ") +
                                    desktop.value(QStringLiteral("Actions")).section(u';', 0, 0);
        QCOMPARE(dolphin->value(actionGroup).value(QStringLiteral("Name")),
                 QStringLiteral("转换为Wav"));
        const auto dolphinArgv =
            desktopExec(dolphin->value(actionGroup).value(QStringLiteral("Exec")), song);
        QVERIFY(dolphinArgv);
        QCOMPARE(*dolphinArgv, (QStringList{program, song}));
        QVERIFY(runArgv(*dolphinArgv));
        QCOMPARE(recorded(), (QStringList{"1", song}));

        // FileManager-Actions (Caja and its kin).
        const auto actions = readKeyFile(m_data + u'/' + kActions);
        QVERIFY(actions);
        QCOMPARE(actions->value(QStringLiteral("Desktop Entry")).value(QStringLiteral("Type")),
                 QStringLiteral("Action"));
        QCOMPARE(actions->value(QStringLiteral("Desktop Entry")).value(QStringLiteral("Name")),
                 QStringLiteral("转换为Wav"));
        const QString profile =
            QStringLiteral("X-Action-Profile ") + actions->value(QStringLiteral("Desktop Entry"))
                                                      .value(QStringLiteral("Profiles"))
                                                      .section(u';', 0, 0);
        QCOMPARE(actions->value(profile).value(QStringLiteral("MimeTypes")),
                 QStringLiteral("audio/mpeg;"));
        const QString actionsExec = actions->value(profile).value(QStringLiteral("Exec"));
        QCOMPARE(desktopExec(actionsExec, song), (QStringList{program, song}));
        const auto actionsArgv = fileManagerActionsExec(actionsExec, song);
        QCOMPARE(actionsArgv, (QStringList{program, song}));
        QVERIFY(runArgv(*actionsArgv));
        QCOMPARE(recorded(), (QStringList{"1", song}));

        // Nemo.
        if (nemoToo) {
            const auto nemo = readKeyFile(m_data + u'/' + kNemo);
            QVERIFY(nemo);
            const auto nemoGroup = nemo->value(QStringLiteral("Nemo Action"));
            QCOMPARE(nemoGroup.value(QStringLiteral("Name")), QStringLiteral("转换为Wav"));
            QCOMPARE(nemoGroup.value(QStringLiteral("Mimetypes")), QStringLiteral("audio/mpeg;"));
            // Offered for a selection of one file or more, all in one start.
            QCOMPARE(nemoGroup.value(QStringLiteral("Selection")), QStringLiteral("notnone"));
            QCOMPARE(nemoGroup.value(QStringLiteral("Quote")), QStringLiteral("double"));
            const auto nemoArgv = nemoExec(nemoGroup.value(QStringLiteral("Exec")), {song});
            QCOMPARE(nemoArgv, (QStringList{program, song}));
            QVERIFY(runArgv(*nemoArgv));
            QCOMPARE(recorded(), (QStringList{"1", song}));
            const auto nemoSelection =
                nemoExec(nemoGroup.value(QStringLiteral("Exec")), {song, other});
            QCOMPARE(nemoSelection, (QStringList{program, song, other}));
            QVERIFY(runArgv(*nemoSelection));
            QCOMPARE(recorded(), (QStringList{"2", song, other}));
        } else {
            QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/nemo")));
        }

        // GNOME Files: the script, run with the chosen files by name from
        // their folder; a file of another type is passed over, the MP3
        // files go to one start.
        const QString script = m_data + u'/' + kScript;
        QVERIFY(QFileInfo(script).isExecutable());
        QVERIFY(writeFile(songFolder + QStringLiteral("/notes.txt"), "words"));
        QProcess gnome;
        gnome.setWorkingDirectory(songFolder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"),
                   song + u'\n' + songFolder + QStringLiteral("/notes.txt\n") + other + u'\n');
        gnome.setProcessEnvironment(env);
        gnome.start(script, {QFileInfo(song).fileName(), QStringLiteral("notes.txt"),
                             QFileInfo(other).fileName()});
        QVERIFY(gnome.waitForFinished(10000));
        QCOMPARE(gnome.exitCode(), 0);
        QCOMPARE(recorded(), (QStringList{"2", song, other}));

        // Thunar: one action of Belvor's for audio files named *.mp3 in
        // any letter case, its command run as Thunar runs it.
        const QList<ThunarAction> thunar = thunarActions(true);
        QCOMPARE(thunar.size(), 1);
        QCOMPARE(thunar[0].value(QStringLiteral("name")), QStringLiteral("转换为Wav"));
        QVERIFY(thunar[0].contains(QStringLiteral("audio-files")));
        const QStringList patterns = thunar[0].value(QStringLiteral("patterns")).split(u';');
        const auto matches = [&](const QString& name) {
            return std::any_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
                return simplePatternMatch(pattern, name);
            });
        };
        for (const char* name : {"a.mp3", "A.MP3", "a.Mp3", "a.mP3"})
            QVERIFY2(matches(QString::fromUtf8(name)), name);
        QVERIFY(!matches(QStringLiteral("a.mp3.txt")) && !matches(QStringLiteral("a.wav")));
        // %F: offered for a selection too, all in one start.
        const QString command = thunar[0].value(QStringLiteral("command"));
        QVERIFY2(command.endsWith(QStringLiteral(" %F")), qPrintable(command));
        QVERIFY(runArgv(thunarExec(command, {song})));
        QCOMPARE(recorded(), (QStringList{"1", song}));
        QVERIFY(runArgv(thunarExec(command, {song, other})));
        QCOMPARE(recorded(), (QStringList{"2", song, other}));
    }

    void scriptStartsOnceWithEveryMp3AndTakesFullPaths() {
        const QString program = standIn(QStringLiteral("plain"));
        QVERIFY(entry().install(entry().typeName(), program));
        const QString folder = m_dir.filePath(QStringLiteral("more songs"));
        const QStringList files{folder + QStringLiteral("/A.MP3"),
                                folder + QStringLiteral("/b.Mp3"),
                                folder + QStringLiteral("/c.mp3.txt")};
        for (const QString& file : files)
            QVERIFY(writeFile(file, "x"));
        QProcess gnome;
        gnome.setWorkingDirectory(m_dir.path());
        gnome.start(m_data + u'/' + kScript,
                    {files[0], QStringLiteral("more songs/b.Mp3"), files[2]});
        QVERIFY(gnome.waitForFinished(10000));
        QCOMPARE(recorded(), (QStringList{"2", files[0], files[1]}));

        // Nothing chosen of the type: nothing started.
        gnome.start(m_data + u'/' + kScript, {files[2]});
        QVERIFY(gnome.waitForFinished(10000));
        QCOMPARE(gnome.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(m_record));
    }

    // Entries as earlier versions wrote them (one file a start: Nemo for a
    // single file, Thunar's %f, a script starting the program once per
    // file) are known as Belvor's own: written anew for selections, and
    // removed when the box is cleared.
    void entriesOfEarlierVersionsAreWrittenAnew() {
        const QString program = standIn(QStringLiteral("p"));
        const QString mark = QStringLiteral(
            "# Written by Belvor: the 转换为Wav action for MP3 files.\n# Folders made for it: ");
        QVERIFY(
            writeFile(m_data + u'/' + kNemo,
                      (mark + QStringLiteral("nemo;nemo/actions\n[Nemo Action]\nName=转换为Wav\n"
                                             "Exec=\"%1\" %F\nSelection=s\n"
                                             "Mimetypes=audio/mpeg;\nQuote=double\n")
                                  .arg(program))
                          .toUtf8()));
        QVERIFY(writeFile(m_data + u'/' + kScript,
                          (QStringLiteral("#!/bin/sh\n") + mark +
                           QStringLiteral("nautilus;nautilus/scripts\nprogram='%1'\n"
                                          "for file in \"$@\"; do\n    \"$program\" \"$file\"\n"
                                          "done\n")
                               .arg(program))
                              .toUtf8(),
                          true));
        QVERIFY(writeFile(ucaPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n"
                                     "<action>\n\t<name>转换为Wav</name>\n"
                                     "\t<unique-id>belvor-convert-to-wav</unique-id>\n"
                                     "\t<command>'" +
                                         program.toUtf8() +
                                         "' %f</command>\n"
                                         "\t<patterns>*.mp3</patterns>\n\t<audio-files/>\n"
                                         "</action>\n</actions>\n"));

        const Result installed = entry().install(entry().typeName(), program);
        QVERIFY2(installed, qPrintable(logText(installed)));
        const auto nemo = readKeyFile(m_data + u'/' + kNemo);
        QVERIFY(nemo);
        QCOMPARE(nemo->value(QStringLiteral("Nemo Action")).value(QStringLiteral("Selection")),
                 QStringLiteral("notnone"));
        QCOMPARE(thunarActions(true).size(), 1);
        QVERIFY(thunarActions(true)[0].value(QStringLiteral("command")).endsWith(" %F"));
        const QString songs = m_dir.filePath(QStringLiteral("old"));
        QVERIFY(writeFile(songs + QStringLiteral("/1.mp3"), "x"));
        QVERIFY(writeFile(songs + QStringLiteral("/2.mp3"), "x"));
        QProcess gnome;
        gnome.start(m_data + u'/' + kScript,
                    {songs + QStringLiteral("/1.mp3"), songs + QStringLiteral("/2.mp3")});
        QVERIFY(gnome.waitForFinished(10000));
        QCOMPARE(recorded(), (QStringList{"2", songs + QStringLiteral("/1.mp3"),
                                          songs + QStringLiteral("/2.mp3")}));

        QVERIFY(entry().remove());
        QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/nemo")));
        QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/nautilus")));
        QVERIFY(thunarActions(true).isEmpty());
    }

    // Clearing removes exactly what ticking wrote: what was there before
    // stays, folders that ticking made go.
    void removeLeavesTheFolderAsBefore_data() {
        QTest::addColumn<QStringList>("before"); // folders (ending in /) and files
        QTest::newRow("empty") << QStringList{};
        QTest::newRow("folders of the file managers")
            << QStringList{"kio/", "nautilus/scripts/", "nemo/actions/", "file-manager/"};
        QTest::newRow("other entries beside")
            << QStringList{"kio/servicemenus/other.desktop", "nemo/actions/sample.nemo_action",
                           "nautilus/scripts/Open Terminal", "applications/player.desktop"};
    }

    void removeLeavesTheFolderAsBefore() {
        QFETCH(QStringList, before);
        for (const QString& item : before)
            QVERIFY(item.endsWith(u'/') ? QDir().mkpath(m_data + u'/' + item)
                                        : writeFile(m_data + u'/' + item, item.toUtf8()));
        const auto start = tree(m_data);
        const QString program = standIn(QStringLiteral("p"));
        QVERIFY(entry().install(entry().typeName(), program));
        QVERIFY(tree(m_data) != start);
        // Written again (the dialog's load does so) for a moved program.
        QVERIFY(entry().install(entry().typeName(), standIn(QStringLiteral("moved"))));
        QVERIFY(QFile(m_data + u'/' + kScript).open(QIODevice::ReadOnly));
        (void)entry().remove(); // clean-up only: the case is about the install
        QCOMPARE(tree(m_data), start);
    }

    // A file of the same name that Belvor did not write is neither replaced
    // nor removed, and the failure is told.
    void foreignFileIsLeftAlone() {
        QVERIFY(writeFile(m_data + u'/' + kScript, "#!/bin/sh\necho mine\n", true));
        const auto start = tree(m_data);
        const Result installed = entry().install(entry().typeName(), standIn(QStringLiteral("p")));
        const Failure foreign{Failure::Kind::NotOurFile, m_data + u'/' + kScript, {}};
        QCOMPARE(installed.failures(), QList<Failure>{foreign});
        QCOMPARE(tree(m_data)[kScript], start[kScript]);
        (void)entry().remove(); // clean-up only: the case is about the install
        QCOMPARE(tree(m_data), start);
    }

    // Thunar's file with actions of the user's in it: ticking adds one
    // action, ticking again (a moved program) writes it in its place, and
    // clearing gives back the file byte for byte.
    void thunarFileKeepsEveryOtherByte_data() {
        QTest::addColumn<QByteArray>("before");
        // As Thunar itself writes it: the declaration's order is its own.
        const QByteArray thunar =
            "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions>\n<action>\n"
            "\t<icon>utilities-terminal</icon>\n\t<name>Open Terminal Here</name>\n"
            "\t<unique-id>1700000000000000-1</unique-id>\n"
            "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
            "\t<description>Example for a custom action</description>\n"
            "\t<patterns>*</patterns>\n\t<startup-notify/>\n\t<directories/>\n</action>\n"
            "<action>\n\t<icon></icon>\n\t<name>压缩 &amp; 归档 😀</name>\n"
            "\t<unique-id>1700000000000001-2</unique-id>\n"
            "\t<command>file-roller --add %F</command>\n\t<description></description>\n"
            "\t<patterns>*</patterns>\n\t<other-files/>\n</action>\n</actions>\n";
        QTest::newRow("Thunar's own file") << thunar;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF") + thunar;
        QTest::newRow("no line break at the end") << thunar.chopped(1);
        QTest::newRow("CR LF lines") << QByteArray(thunar).replace("\n", "\r\n");
        QTest::newRow("document type, comments, indentation")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE actions [\n  <!ELEMENT actions (action)+>\n]>\n"
                          "<!-- mine -->\n<actions>\n\n  <action>\n"
                          "    <icon>gimp</icon>\n    <patterns>*.png;*.jpg</patterns>\n"
                          "    <name>Edit</name>\n    <name xml:lang=\"zh_CN\">编辑</name>\n"
                          "    <command>gimp %F</command>\n    <image-files/>\n  </action>\n\n"
                          "</actions>\n<!-- end -->\n");
        QTest::newRow("empty list")
            << QByteArray("<?xml version=\"1.0\"?>\n<actions>\n</actions>\n");
        // With no system file to go back to, a user's own empty list stays.
        QTest::newRow("empty list, as Belvor started one before")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n");
        QTest::newRow("empty element") << QByteArray("<actions/>");
        QTest::newRow("empty element with a blank and a declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions />\n");
        QTest::newRow("empty element with an attribute and a prefix")
            << QByteArray("<t:actions xmlns:t=\"urn:x\" version=\"2\"/>\n");
        // Another program's id may hold Belvor's as a part: its action stays.
        QTest::newRow("another program's id ending in Belvor's")
            << QByteArray("<actions>\n<action>\n\t<name>Other</name>\n"
                          "\t<unique-id>org.example/belvor-convert-to-wav</unique-id>\n"
                          "\t<command>other %f</command>\n</action>\n</actions>\n");
    }

    void thunarFileKeepsEveryOtherByte() {
        QFETCH(QByteArray, before);
        QVERIFY(writeFile(ucaPath(), before));
        const QList<ThunarAction> others = thunarActions(false);
        QVERIFY(!others.contains(
            ThunarAction{{QStringLiteral("error"), QStringLiteral("not well-formed")}}));
        const QString program = standIn(QStringLiteral("p"));
        const Result installed = entry().install(entry().typeName(), program);
        QVERIFY2(installed, qPrintable(logText(installed)));
        QCOMPARE(thunarActions(false), others);
        QCOMPARE(thunarActions(true).size(), 1);
        QVERIFY(thunarActions(true)[0].value(QStringLiteral("command")).contains(program));

        const QString moved = standIn(QStringLiteral("moved"));
        QVERIFY(entry().install(entry().typeName(), moved));
        QCOMPARE(thunarActions(false), others);
        QCOMPARE(thunarActions(true).size(), 1);
        QVERIFY(thunarActions(true)[0].value(QStringLiteral("command")).contains(moved));

        const Result removed = entry().remove();
        QVERIFY2(removed, qPrintable(logText(removed)));
        QFile file(ucaPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // What stands at uca.xml that is no plain file of the user's to rewrite
    // is left as it is, as the settings files are: a link is not written
    // through (its target may lie anywhere), a FIFO is not read or replaced,
    // a read-only file is not replaced. The failure names the file.
    void thunarFileInTheWayIsLeftAlone_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<Failure::Kind>("kind");
        QTest::newRow("a link to a file elsewhere") << "link" << Failure::Kind::TargetIsLink;
        QTest::newRow("a dangling link") << "dangling" << Failure::Kind::TargetIsLink;
        QTest::newRow("a FIFO") << "fifo" << Failure::Kind::NotRegularFile;
        QTest::newRow("a read-only file") << "read-only" << Failure::Kind::TargetReadOnly;
    }

    void thunarFileInTheWayIsLeftAlone() {
        QFETCH(QString, inPlace);
        QFETCH(Failure::Kind, kind);
        const QByteArray list = "<?xml version=\"1.0\"?>\n<actions>\n</actions>\n";
        const QString elsewhere = m_dir.filePath(QStringLiteral("dotfiles/uca.xml"));
        QFile::remove(elsewhere);
        QVERIFY(QDir().mkpath(QFileInfo(ucaPath()).path()));
        const QByteArray name = QFile::encodeName(ucaPath());
        if (inPlace == u"link")
            QVERIFY(writeFile(elsewhere, list));
        if (inPlace == u"link" || inPlace == u"dangling")
            QVERIFY(QFile::link(elsewhere, ucaPath()));
        if (inPlace == u"fifo")
            QVERIFY(testsupport::putInTheWay(ucaPath(), inPlace));
        if (inPlace == u"read-only") {
            QVERIFY(writeFile(ucaPath(), list));
            QCOMPARE(::chmod(name.constData(), 0444), 0);
        }
        const auto before = testsupport::nodeAt(ucaPath());
        QVERIFY(before);

        const Result installed = entry().install(entry().typeName(), standIn(QStringLiteral("p")));
        QCOMPARE(installed.failures(), (QList<Failure>{Failure{kind, ucaPath(), {}}}));
        QVERIFY(QFileInfo::exists(m_data + u'/' + kDolphin)); // the others are written
        (void)entry().remove(); // clean-up only: the case is about the install
        QVERIFY(testsupport::nodeAt(ucaPath()) == before);
        if (inPlace == u"link") {
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), list);
        }
        if (inPlace == u"dangling")
            QVERIFY(!QFileInfo::exists(elsewhere));
        QFile::remove(ucaPath());
    }

    // A file Thunar could not read either is left alone, and the failure
    // names it; the other file managers' entries are written all the same.
    void thunarFileNotWellFormedIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("unclosed action")
            << QByteArray("<actions>\n<action>\n\t<name>x</name>\n</actions>\n");
        QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?>\n<actions>\n<action>");
        QTest::newRow("not UTF-8")
            << QByteArray("<actions><action><name>\xD2\xF4\xC0\xD6</name></action></actions>");
        QTest::newRow("another root") << QByteArray("<menu>\n</menu>\n");
        QTest::newRow("two roots") << QByteArray("<actions/>\n<actions/>\n");
        QTest::newRow("declaration in another encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<actions>\n</actions>\n");
        QTest::newRow("empty file") << QByteArray();
    }

    void thunarFileNotWellFormedIsLeftAlone() {
        QFETCH(QByteArray, before);
        QVERIFY(writeFile(ucaPath(), before));
        // One failure, Thunar's file's, with what the reader found in it.
        const auto isUnreadable = [this](const Result& result) {
            return result.failures().size() == 1 &&
                   result.failure().kind == Failure::Kind::NotEditable &&
                   result.failure().path == ucaPath() && !result.failure().systemReason.isEmpty();
        };
        const Result installed = entry().install(entry().typeName(), standIn(QStringLiteral("p")));
        QVERIFY2(isUnreadable(installed), qPrintable(logText(installed)));
        QVERIFY(QFileInfo::exists(m_data + u'/' + kDolphin));
        const Result removed = entry().remove();
        QVERIFY2(isUnreadable(removed), qPrintable(logText(removed)));
        QFile file(ucaPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Without a file of the user's, Thunar reads the system's: ticking
    // starts the user's file from it, clearing removes the file again.
    void thunarWithoutAFileOfTheUsers_data() {
        QTest::addColumn<QByteArray>("system"); // empty: none
        QTest::newRow("no system file") << QByteArray();
        QTest::newRow("system file")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                          "\t<name>Open Terminal Here</name>\n\t<command>exo-open %f</command>\n"
                          "\t<patterns>*</patterns>\n\t<directories/>\n</action>\n</actions>\n");
    }

    void thunarWithoutAFileOfTheUsers() {
        QFETCH(QByteArray, system);
        if (!system.isEmpty())
            QVERIFY(writeFile(m_system + QStringLiteral("/Thunar/uca.xml"), system));
        QVERIFY(QDir().mkpath(m_config));
        const auto start = tree(m_config);
        QVERIFY(entry().install(entry().typeName(), standIn(QStringLiteral("p"))));
        QCOMPARE(thunarActions(true).size(), 1);
        QCOMPARE(thunarActions(false).size(), system.isEmpty() ? 0 : 1);
        QVERIFY(entry().remove());
        QCOMPARE(tree(m_config), start);
    }

    // No "Open With" association: the default program for MP3 files, as GIO
    // sees it, stays what it was, and mimeapps.list is not written.
    void defaultProgramForMp3StaysTheSame() {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        QVERIFY2(!gio.isEmpty(), "gio (libglib2.0-bin) is needed");
        // A player known for MP3 files, indexed as update-desktop-database
        // indexes it for GIO.
        QVERIFY(writeFile(m_data + QStringLiteral("/applications/test-player.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Test Player\n"
                          "Exec=true %f\nMimeType=audio/mpeg;\n"));
        QVERIFY(writeFile(m_data + QStringLiteral("/applications/mimeinfo.cache"),
                          "[MIME Cache]\naudio/mpeg=test-player.desktop;\n"));
        const auto ask = [&] {
            QProcess process;
            process.start(gio, {QStringLiteral("mime"), QStringLiteral("audio/mpeg")});
            process.waitForFinished(10000);
            return process.readAllStandardOutput();
        };
        const QByteArray before = ask();
        QVERIFY2(before.contains("test-player.desktop"), before.constData());
        QVERIFY(entry().install(entry().typeName(), standIn(QStringLiteral("p"))));
        QCOMPARE(ask(), before);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("config/mimeapps.list"))));
        QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("/applications/mimeapps.list")));
        QCOMPARE(
            QDir(m_data + QStringLiteral("/applications")).entryList(QDir::Files),
            (QStringList{QStringLiteral("mimeinfo.cache"), QStringLiteral("test-player.desktop")}));
    }
};

QTEST_GUILESS_MAIN(FileTypeEntryTest)
#include "FileTypeEntryTest.moc"
