// `cmake --install` into a temporary prefix: the installed tree as the
// desktop's own checkers see it, and the installed program run by a user who
// cannot write its folder, converting a file with its settings in that
// user's folder.
#include "AnsiText.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// The reverse-domain id names the desktop entry, the metainfo file and every icon file, and the
// desktop entry's Icon= line must equal it.
const QString kAppId = QStringLiteral("org.example.Belvor");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Succeeds only when the file opens and every byte is written; a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a checker; its output when it fails.
QString runTool(const QString& program, const QStringList& arguments) {
    // The result is an empty string on success, which is what callers test with isEmpty; any other
    // text is the failure message.
    QProcess process;
    // Merged channels put stdout and stderr into one stream, so the failure text carries whatever
    // the checker printed on either.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to two minutes. A program that cannot be started also lands here, since
    // waitForFinished then returns false.
    if (!process.waitForFinished(120000))
        return program + QStringLiteral(" did not finish");
    // Success needs both a normal exit and exit code 0, so a checker that crashes counts as
    // failed.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return program + QStringLiteral(" failed:\n") + QString::fromUtf8(process.readAll());
}

// The path is encoded with QFile::encodeName so that non-ASCII names, such as the Chinese folder
// names used below, reach chown in the file system's encoding; true only when chown returns 0.
bool giveTo(const QString& path, uid_t uid, gid_t gid) {
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

} // namespace

// initTestCase installs the build once into m_prefix, and every other slot reads that tree. The
// slots therefore depend on that install having succeeded.
class InstallTest : public QObject {
    Q_OBJECT

private:
    // Owns the temporary folder; QTemporaryDir removes it, with the installed tree and the user's
    // home inside it, when the test object is destroyed.
    QTemporaryDir m_dir;
    // The "prefix" subfolder of m_dir, handed to cmake as the install destination.
    QString m_prefix;

private slots:
    void initTestCase() {
        // Test mode points QStandardPaths at test locations, so this process's own lookups stay
        // out of the real user folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // Others must reach the installed program (the run as another user).
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ReadOther |
                                                        QFile::ExeOther | QFile::ReadGroup |
                                                        QFile::ExeGroup));
        m_prefix = m_dir.filePath(QStringLiteral("prefix"));
        // BELVOR_CMAKE and BELVOR_BUILD_DIR are compile-time strings naming the cmake binary and
        // the build tree to install.
        const QString failure =
            runTool(QStringLiteral(BELVOR_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(BELVOR_BUILD_DIR),
                     QStringLiteral("--prefix"), m_prefix});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void installedFiles_data() {
        QTest::addColumn<QString>("path");
        // Each row is a path relative to the prefix; isFile makes a directory or a missing entry
        // at that path fail.
        QTest::newRow("program") << QStringLiteral("bin/belvor");
        QTest::newRow("site list") << QStringLiteral("share/belvor/NetMp3.list");
        QTest::newRow("settings") << QStringLiteral("share/belvor/Bvr.ini");
        QTest::newRow("screenshot") << QStringLiteral("share/belvor/screenshot.png");
        QTest::newRow("desktop entry")
            << QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop");
        QTest::newRow("metainfo") << QStringLiteral("share/metainfo/") + kAppId +
                                         QStringLiteral(".metainfo.xml");
        QTest::newRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/") +
                                              kAppId + QStringLiteral(".svg");
        QTest::newRow("manual page") << QStringLiteral("share/man/man1/belvor.1.gz");
    }

    void installedFiles() {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(m_prefix + u'/' + path).isFile(), qPrintable(path));
    }

    void programAndShippedFilesAreTheBuiltOnes() {
        // The program need only be executable. The data files and the scalable icon must match
        // their sources byte for byte.
        QVERIFY(QFileInfo(m_prefix + QStringLiteral("/bin/belvor")).isExecutable());
        QCOMPARE(readFile(m_prefix + QStringLiteral("/share/belvor/NetMp3.list")),
                 readFile(QStringLiteral(BELVOR_SOURCE_DIR "/data/NetMp3.list")));
        QCOMPARE(readFile(m_prefix + QStringLiteral("/share/belvor/Bvr.ini")),
                 readFile(QStringLiteral(BELVOR_SOURCE_DIR "/data/Bvr.ini")));
        QCOMPARE(readFile(m_prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/") +
                          kAppId + QStringLiteral(".svg")),
                 readFile(QStringLiteral(BELVOR_SOURCE_DIR "/art/icon.svg")));
        // Only the screenshot's size is read, so the image is not decoded. It must be at least 400
        // by 200, and the failure message shows only the width.
        const QSize shot =
            QImageReader(m_prefix + QStringLiteral("/share/belvor/screenshot.png")).size();
        QVERIFY2(shot.width() >= 400 && shot.height() >= 200,
                 qPrintable(QString::number(shot.width())));
    }

    // The program loads its sound device from this module, by this path from
    // its own folder, at the first play.
    void soundModuleWhereTheProgramLooks() {
        // The path comes from a compile-time macro relative to bin, matching how the program finds
        // the module. A null resolve means either that the library failed to load or that it lacks
        // the symbol, and errorString tells which.
        QLibrary module(m_prefix + QStringLiteral("/bin/" BELVOR_SOUND_MODULE_FROM_PROGRAM));
        QVERIFY2(module.resolve("belvor_make_sound_output"), qPrintable(module.errorString()));
    }

    // Each size rendered from our own picture: square, of its size, not blank.
    void iconSizes_data() {
        QTest::addColumn<int>("size");
        // Eight hicolor raster sizes, each a separate data row tagged by its number.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }

    void iconSizes() {
        QFETCH(int, size);
        // For size 48 this reads share/icons/hicolor/48x48/apps/org.example.Belvor.png, since %1
        // is filled twice with the same number.
        const QString path = m_prefix +
                             QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId +
                             QStringLiteral(".png");
        QImageReader reader(path);
        // format() inspects the file's contents, so a file that is not a PNG but has a .png name
        // fails here.
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // The centre pixel must be fully opaque, which rules out a blank render.
        const QRgb middle = image.pixel(size / 2, size / 2);
        QVERIFY(qAlpha(middle) == 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // a round icon: the corner is clear
    }

    // Into the menu, never the program that opens MP3 files.
    void desktopEntry() {
        const QString path =
            m_prefix + QStringLiteral("/share/applications/") + kAppId + QStringLiteral(".desktop");
        // desktop-file-validate must accept the entry before its lines are checked.
        const QString failure = runTool(QStringLiteral("desktop-file-validate"), {path});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Splitting on newlines lets each check match a whole line. Exec must be exactly "belvor"
        // with no field code, no line may start with MimeType (so no file types are claimed), and
        // a Simplified Chinese comment must exist.
        const QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n');
        QVERIFY(lines.contains(QStringLiteral("Exec=belvor")));
        QVERIFY(lines.contains(QStringLiteral("Icon=") + kAppId));
        QVERIFY(std::none_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("MimeType"));
        }));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Comment[zh_CN]="));
        }));
    }

    void appStreamMetadata() {
        // --no-net keeps validation offline, and --explain adds the checker's explanations to the
        // failure text.
        const QString failure = runTool(QStringLiteral("appstreamcli"),
                                        {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         QStringLiteral("--explain"),
                                         m_prefix + QStringLiteral("/share/metainfo/") + kAppId +
                                             QStringLiteral(".metainfo.xml")});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void manualPage() {
        QProcess man;
        // gzip -dc writes the decompressed page to stdout, which is read whole once the process
        // ends.
        man.start(
            QStringLiteral("gzip"),
            {QStringLiteral("-dc"), m_prefix + QStringLiteral("/share/man/man1/belvor.1.gz")});
        QVERIFY(man.waitForFinished(10000));
        const QByteArray page = man.readAllStandardOutput();
        QVERIFY(page.startsWith(".TH BELVOR 1"));
        // The page must document XDG_CONFIG_HOME, the variable the unwritable-folder test relies
        // on to place the settings.
        QVERIFY(page.contains("XDG_CONFIG_HOME"));
    }

    // A user who cannot write the program folder: the conversion runs, the
    // settings come from that user's folder (its Bvr.ini, GBK, sends the WAV
    // file to the output folder it names) and the shipped site list is
    // copied there; the program folder gets nothing. Tests run as root, who
    // may write everywhere, so root runs the program as "nobody"; anyone
    // else takes the write permission off the program folder.
    void userWhoCannotWriteTheProgramFolder() {
        // When running as root, a missing "nobody" account fails the test rather than skipping it.
        const bool root = ::geteuid() == 0;
        const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
        QVERIFY(!root || nobody);
        const QString bin = m_prefix + QStringLiteral("/bin");
        // A user other than root loses write permission on bin, keeping read and execute, so the
        // program can still run.
        if (!root)
            QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::ExeOther));

        const QString home = m_dir.filePath(QStringLiteral("home"));
        // The names mix spaces, Chinese, quotes and a dollar sign so that paths passed through the
        // program and its settings must survive without quoting errors.
        const QString config = home + QStringLiteral("/设置 folder");
        const QString music = home + QStringLiteral("/音乐");
        const QString output = home + QStringLiteral("/转换 结果");
        for (const QString& folder : {home, config + QStringLiteral("/belvor"), music, output})
            QVERIFY(QDir().mkpath(folder));
        const QString song = music + QStringLiteral("/我的 歌 'live' $1.mp3");
        QVERIFY(testmedia::makeMp3(song, 2.0));
        // The settings text uses CRLF line ends and a [Setting] section whose CtoMenu key names
        // the output folder. It is encoded by encodeAnsiText before writing, and the same bytes
        // are compared after the run.
        const QByteArray ini = belvor::encodeAnsiText(
            QStringLiteral("[Setting]\r\nCtoMenu=") + output + QStringLiteral("\r\n"), false);
        QVERIFY(writeFile(config + QStringLiteral("/belvor/Bvr.ini"), ini));
        // An output folder counts only when it lists something.
        QVERIFY(writeFile(output + QStringLiteral("/earlier.Wav"), "RIFF"));
        // Everything the run reads or writes goes to nobody. The prefix stays root's, so bin is
        // unwritable for the program.
        if (root) {
            for (const QString& path :
                 {home, config, config + QStringLiteral("/belvor"),
                  config + QStringLiteral("/belvor/Bvr.ini"), music, song, output})
                QVERIFY(giveTo(path, nobody->pw_uid, nobody->pw_gid));
        }

        QProcess run;
        // A fresh environment holds only these variables. XDG_CONFIG_HOME sends the program's
        // settings lookup to config/belvor, and the offscreen platform needs no display.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        if (root) {
            // setpriv sets the real and effective user and group to nobody's and drops
            // supplementary groups before starting the program with the song as its only argument.
            run.start(QStringLiteral("setpriv"),
                      {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                       QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                       QStringLiteral("--clear-groups"), bin + QStringLiteral("/belvor"), song});
        } else {
            run.start(bin + QStringLiteral("/belvor"), {song});
        }
        // No input is given, so the program must convert and exit on its own within 60 seconds.
        QVERIFY2(run.waitForFinished(60000), "the program did not end by itself");
        QVERIFY2(run.exitStatus() == QProcess::NormalExit, run.readAll().constData());

        // completeBaseName of "我的 歌 'live' $1.mp3" is "我的 歌 'live' $1", so the expected file is
        // "我的 歌 'live' $1.Wav" in the output folder.
        const QString wav =
            output + u'/' + QFileInfo(song).completeBaseName() + QStringLiteral(".Wav");
        const testmedia::Wav written = testmedia::readWav(wav);
        // On failure the message lists the expected path, the program's output and the output
        // folder's entries.
        QVERIFY2(written.valid, qPrintable(wav + u'\n' + QString::fromUtf8(run.readAll()) + u'\n' +
                                           QDir(output).entryList().join(u'\n')));
        // Nothing may be written beside the song.
        QVERIFY(!QFileInfo::exists(music + u'/' + QFileInfo(wav).fileName()));
        // The shipped site list must have been copied into the user's settings folder, byte for
        // byte.
        QCOMPARE(readFile(config + QStringLiteral("/belvor/NetMp3.list")),
                 readFile(m_prefix + QStringLiteral("/share/belvor/NetMp3.list")));
        // The run must leave the settings file exactly as written.
        QCOMPARE(readFile(config + QStringLiteral("/belvor/Bvr.ini")), ini);
        // bin's listing, hidden entries included, must be exactly the program, so any file the run
        // leaves there fails.
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("belvor")});
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(InstallTest)
#include "InstallTest.moc"
