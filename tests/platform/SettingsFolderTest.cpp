// Where Bvr.ini and NetMp3.list live: the choice as a table (program folder
// writable or not, XDG_CONFIG_HOME set or not, HOME), and the folder made
// ready in a temporary installation or unpacked folder: the shipped site list
// and settings copied on first use, the old program's GBK files left as they
// are and read as before.
#include "SettingsFolder.h"
#include "AnsiText.h"
#include "ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace belvor;

namespace {

// Creates the parent folders first and ignores mkpath's result, because open fails anyway if they
// could not be made.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // The placeholder text cannot equal any expected contents, so a missing file fails the
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Has a blank and non-ASCII characters, to test paths that have both.
const QString kChinese = QStringLiteral("音乐 收藏");
// The shipped files differ from the GBK fixtures, so the test can tell a copy from a file that was
// already there.
const QByteArray kShipped = "Sample Site\r\nhttp://example.com/\r\n";
const QByteArray kShippedIni = "[Setting]\r\nJump=100\r\n";

} // namespace

class SettingsFolderTest : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so no run touches the user's real
    // folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void choice_data() {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        const QString bin = QStringLiteral("/usr/bin/");
        // A writable program folder wins over XDG_CONFIG_HOME and HOME.
        QTest::newRow("unpacked folder, writable")
            << QStringLiteral("/home/li/Belvor/") << true << QStringLiteral("/home/li/.cfg")
            << QStringLiteral("/home/li") << QStringLiteral("/home/li/Belvor/");
        QTest::newRow("writable root folder") << QStringLiteral("/") << true << QString()
                                              << QStringLiteral("/root") << QStringLiteral("/");
        QTest::newRow("installed, XDG_CONFIG_HOME set")
            << bin << false << QStringLiteral("/home/li/.cfg") << QStringLiteral("/home/li")
            << QStringLiteral("/home/li/.cfg/belvor/");
        // The trailing slash of XDG_CONFIG_HOME does not lead to a doubled '/'.
        QTest::newRow("installed, XDG_CONFIG_HOME with a trailing slash")
            << bin << false << QStringLiteral("/home/li/.cfg/") << QStringLiteral("/home/li")
            << QStringLiteral("/home/li/.cfg/belvor/");
        QTest::newRow("installed, XDG_CONFIG_HOME unset")
            << bin << false << QString() << QStringLiteral("/home/li")
            << QStringLiteral("/home/li/.config/belvor/");
        // A relative XDG_CONFIG_HOME is ignored, the same as an unset one, and HOME/.config is
        // used instead.
        QTest::newRow("installed, XDG_CONFIG_HOME relative (ignored)")
            << bin << false << QStringLiteral("cfg") << QStringLiteral("/home/li")
            << QStringLiteral("/home/li/.config/belvor/");
        QTest::newRow("installed, Chinese home")
            << bin << false << QString() << QStringLiteral("/home/") + kChinese
            << QStringLiteral("/home/") + kChinese + QStringLiteral("/.config/belvor/");
        // With no config home and no HOME, the program folder is chosen even though it is not
        // writable.
        QTest::newRow("installed, no home at all") << bin << false << QString() << QString() << bin;
    }

    void choice() {
        QFETCH(QString, appDir);
        QFETCH(bool, writable);
        QFETCH(QString, configHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        // SettingsEnvironment is built from the config home and the home folder, in that order.
        QCOMPARE(settingsFolderFor(appDir, writable, {configHome, home}), expected);
    }

    // Shipped files: beside the program (an unpacked folder) before the
    // installation's share folder; none when neither has one.
    void shippedFileBesideTheProgramOrInItsShare_data() {
        // Each listed file is written with a header only; the file's place decides the result, not
        // its content.
        QTest::addColumn<QStringList>("present"); // relative to the temporary root
        QTest::addColumn<QString>("expected");
        const QString beside = QStringLiteral("prefix/bin/Bvr.ini");
        const QString share = QStringLiteral("prefix/share/belvor/Bvr.ini");
        QTest::newRow("installed") << QStringList{share} << share;
        QTest::newRow("unpacked") << QStringList{beside} << beside;
        // When both places have the file, the one beside the program wins.
        QTest::newRow("both") << QStringList{share, beside} << beside;
        QTest::newRow("none") << QStringList{} << QString();
    }

    void shippedFileBesideTheProgramOrInItsShare() {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("prefix/bin"))));
        for (const QString& file : present)
            QVERIFY(writeFile(root.filePath(file), "[Setting]\r\n"));
        const QString appDir = root.filePath(QStringLiteral("prefix/bin/"));
        // Expected paths are relative to the root; an empty one means no shipped file was found.
        QCOMPARE(shippedFile(appDir, QStringLiteral("Bvr.ini")),
                 expected.isEmpty() ? QString() : root.filePath(expected));
    }

    // prefix/bin is the program folder; the shipped files lie in
    // prefix/share/belvor (installed) or beside the program (an unpacked
    // folder, here one the user cannot write); home/ is the user's.
    void preparedFolder_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("configHomeSet");
        QTest::addColumn<bool>("unpacked");
        QTest::addColumn<bool>("oldFiles");    // the old program's GBK files copied there first
        QTest::addColumn<QString>("expected"); // relative to the temporary root
        // Each case runs twice: once with an empty settings folder, and once with GBK files
        // already in it.
        for (const bool oldFiles : {false, true}) {
            const char* old = oldFiles ? ", old GBK files" : ", first use";
            QTest::addRow("writable program folder%s", old)
                << true << true << false << oldFiles << QStringLiteral("prefix/bin/");
            QTest::addRow("installed, XDG_CONFIG_HOME set%s", old)
                << false << true << false << oldFiles << QStringLiteral("config/belvor/");
            QTest::addRow("installed, XDG_CONFIG_HOME unset%s", old)
                << false << false << false << oldFiles << QStringLiteral("home/.config/belvor/");
            // The shipped files lie beside the program, but since the folder cannot be written,
            // settings go to the config home.
            QTest::addRow("read-only unpacked folder%s", old)
                << false << true << true << oldFiles << QStringLiteral("config/belvor/");
        }
    }

    void preparedFolder() {
        QFETCH(bool, writable);
        QFETCH(bool, configHomeSet);
        QFETCH(bool, unpacked);
        QFETCH(bool, oldFiles);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString appDir = root.filePath(QStringLiteral("prefix/bin/"));
        QVERIFY(QDir().mkpath(appDir));
        // The shipped files go into the share folder, or beside the program for the unpacked rows.
        const QString shipped =
            unpacked ? appDir : root.filePath(QStringLiteral("prefix/share/belvor/"));
        QVERIFY(writeFile(shipped + QStringLiteral("NetMp3.list"), kShipped));
        QVERIFY(writeFile(shipped + QStringLiteral("Bvr.ini"), kShippedIni));
        // Read-only, as root's files are to the user: the copies are the user's.
        for (const QString& name : {QStringLiteral("NetMp3.list"), QStringLiteral("Bvr.ini")})
            QVERIFY(QFile::setPermissions(shipped + name, QFile::ReadOwner | QFile::ReadOther));
        // Taken before anything is prepared, so the check at the end can show the program folder
        // gained no entries.
        const QStringList programFolder =
            QDir(appDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // HOME is always set; only XDG_CONFIG_HOME varies between rows.
        const SettingsEnvironment environment{
            configHomeSet ? root.filePath(QStringLiteral("config")) : QString(),
            root.filePath(QStringLiteral("home"))};
        const QString folder = settingsFolderFor(appDir, writable, environment);
        QCOMPARE(folder, root.filePath(expected));

        const QByteArray oldIni =
            encodeAnsiText(QStringLiteral("[Setting]\r\nJump=25\r\nCtoMenu=/home/li/") + kChinese +
                               QStringLiteral("\r\n"),
                           false);
        const QByteArray oldList =
            encodeAnsiText(QStringLiteral("中文站点\r\nhttp://mp3.example.cn/\r\n"), false);
        // Confirms the fixtures really are not UTF-8, so reading them exercises the GBK path.
        QVERIFY(!isUtf8Text(oldIni) && !isUtf8Text(oldList)); // really GBK
        if (oldFiles) {
            // writeFile also creates the settings folder, so the prepare calls below find it
            // already there.
            QVERIFY(writeFile(folder + QStringLiteral("Bvr.ini"), oldIni));
            QVERIFY(writeFile(folder + QStringLiteral("NetMp3.list"), oldList));
        }

        QVERIFY(prepareSettingsFolder(folder, appDir));
        // Calling it a second time must also succeed and must not overwrite the files in place.
        QVERIFY(prepareSettingsFolder(folder, appDir)); // every start does it
        QVERIFY(QFileInfo(folder).isDir());
        if (oldFiles) {
            QCOMPARE(readFile(folder + QStringLiteral("NetMp3.list")), oldList);
            QCOMPARE(readFile(folder + QStringLiteral("Bvr.ini")), oldIni);
            // The GBK file is still read correctly, including the Chinese part of the path.
            QCOMPARE(profile::readString(folder + QStringLiteral("Bvr.ini"),
                                         QStringLiteral("Setting"), QStringLiteral("CtoMenu"),
                                         QStringLiteral(" "), 255),
                     QStringLiteral("/home/li/") + kChinese);
        } else {
            QCOMPARE(readFile(folder + QStringLiteral("NetMp3.list")), kShipped);
            QCOMPARE(readFile(folder + QStringLiteral("Bvr.ini")), kShippedIni);
            // The copies are writable even though the shipped files were made read-only, so later
            // writes can change them.
            for (const QString& name : {QStringLiteral("NetMp3.list"), QStringLiteral("Bvr.ini")})
                QVERIFY(QFileInfo(folder + name).isWritable());
        }
        // The program folder gets nothing when it is not the settings folder.
        if (!writable)
            QCOMPARE(QDir(appDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     programFolder);
    }

    // A program folder that ships nothing: nothing copied, nothing made up.
    void nothingShippedNothingCopied() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.path() + u'/';
        // The settings folder is also the program folder, and it holds no shipped file.
        QVERIFY(prepareSettingsFolder(folder, folder));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The settings the program ships: GBK with CR LF as the old program
    // wrote them, read as a new user's values.
    void shippedSettingsAreSensibleDefaults() {
        // BELVOR_SOURCE_DIR points at the source tree, so this reads the file as it is shipped.
        const QString ini = QStringLiteral(BELVOR_SOURCE_DIR "/data/Bvr.ini");
        const QByteArray bytes = readFile(ini);
        // Every LF must be part of a CR LF, and the last line must end with one.
        QVERIFY2(bytes.endsWith("\r\n") && bytes.count("\r\n") == bytes.count('\n'), ini.toUtf8());
        const auto value = [&](const char* key) {
            return profile::readString(ini, QStringLiteral("Setting"), QString::fromLatin1(key),
                                       QStringLiteral(" "), 255);
        };
        QCOMPARE(value("Jump"), QStringLiteral("100"));
        QCOMPARE(value("Start"), QStringLiteral("0"));
        QCOMPARE(value("AddCommand"), QStringLiteral("0"));
        // An empty CtoMenu means the user has not picked a folder yet.
        QCOMPARE(value("CtoMenu"), QString());
    }

    // A step that fails says which file or folder, and why.
    void preparingTellsWhatFailed() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString shipped = root.filePath(QStringLiteral("NetMp3.list"));
        QVERIFY(writeFile(shipped, kShipped));
        // A plain file named "file" makes it impossible to create any folder beneath it.
        QVERIFY(writeFile(root.filePath(QStringLiteral("file")), "not a folder"));
        const QString underAFile = root.filePath(QStringLiteral("file/belvor/"));
        const Result made = prepareSettingsFolder(underAFile, root.path() + u'/');
        QVERIFY(!made);
        // The failure names the folder it could not create and carries the system error ENOTDIR.
        QCOMPARE(made.failure(),
                 Failure::folderNotCreated(underAFile, ENOTDIR)); // kind, path and reason

        // A shipped list that cannot be read, as a folder cannot.
        const QString appDir = root.filePath(QStringLiteral("prefix/bin/"));
        // mkpath makes NetMp3.list a folder in the share folder, so copying it fails.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("prefix/share/belvor/NetMp3.list"))));
        const QString folder = root.filePath(QStringLiteral("settings/"));
        const Result copied = prepareSettingsFolder(folder, appDir);
        QVERIFY(!copied);
        // The failure names the copy's destination in the settings folder, not the shipped source.
        QCOMPARE(copied.failure().path, folder + QStringLiteral("NetMp3.list"));
        // A copy that fails leaves no file behind.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("NetMp3.list")));
        QVERIFY2(!copied.failure().systemReason.isEmpty(), qPrintable(logText(copied)));
    }

    void writableByUserAsksTheSystem() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The freshly made temporary folder is writable by the user running the test.
        QVERIFY(writableByUser(root.path()));
        // A path that does not exist counts as not writable.
        QVERIFY(!writableByUser(root.filePath(QStringLiteral("missing"))));
    }
};

QTEST_GUILESS_MAIN(SettingsFolderTest)
#include "SettingsFolderTest.moc"
