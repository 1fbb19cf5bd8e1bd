/*
 * Tests the helpers that turn a start's command line into the files to convert. appDirFor gives a
 * folder with a trailing "/". commandArgument drops the program path from a command line by length
 * and trims blanks. rebuiltCommandLine joins the program path and the arguments with blanks.
 * conversionFiles picks existing files from the cut argument and the separate arguments.
 * filesToConvert chains all three in that order, as a start does. The file rows depend on m_dir
 * being filled and made the working folder in filesToConvert_data.
 */
#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace belvor;

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void appDir_data();
    void appDir();
    void argumentCut_data();
    void argumentCut();
    void rebuiltLine_data();
    void rebuiltLine();
    void filesToConvert_data();
    void filesToConvert();

private:
    // Created once for the test object. filesToConvert_data fills it with the named files and a
    // subfolder.
    QTemporaryDir m_dir;
};

void CommandLineTest::appDir_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("appDir");
    // A folder without a trailing "/" gets one; "/" already ends in one and stays as it is.
    QTest::newRow("folder") << "/opt/belvor"
                            << "/opt/belvor/";
    QTest::newRow("root folder") << "/"
                                 << "/";
    QTest::newRow("chinese folder")
        << QStringLiteral("/home/用户/工具") << QStringLiteral("/home/用户/工具/");
}

void CommandLineTest::appDir() {
    QFETCH(QString, folder);
    QFETCH(QString, appDir);
    QCOMPARE(appDirFor(folder), appDir);
}

void CommandLineTest::argumentCut_data() {
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("argument");

    // With this folder the cut is 19 characters: 12 for "/opt/belvor/", 6 for "belvor" and 1
    // blank.
    const QString dir = QStringLiteral("/opt/belvor/");
    QTest::newRow("empty line") << dir << ""
                                << "";
    // A line no longer than the cut leaves nothing, so a start without arguments gives an empty
    // argument.
    QTest::newRow("program path only") << dir << "/opt/belvor/belvor"
                                       << "";
    QTest::newRow("quoted program path only") << dir << "\"/opt/belvor/belvor\""
                                              << "";
    QTest::newRow("quoted program path and blanks") << dir << "\"/opt/belvor/belvor\"   "
                                                    << "";
    // After the cut, inner runs of blanks stay, so a path with several spaces in a row survives
    // whole.
    QTest::newRow("path with blanks after unquoted program")
        << dir << "/opt/belvor/belvor /home/u/My Music/a  b.mp3"
        << "/home/u/My Music/a  b.mp3";
    QTest::newRow("name after quoted program") << dir << "\"/opt/belvor/belvor\" song.mp3"
                                               << "song.mp3";
    // Only blanks are trimmed at the ends; the next row shows that tabs at either end are kept.
    QTest::newRow("spaces at both ends removed") << dir << "/opt/belvor/belvor    a.mp3  "
                                                 << "a.mp3";
    QTest::newRow("tabs are kept") << dir << "/opt/belvor/belvor \ta.mp3\t"
                                   << "\ta.mp3\t";
    // For the root the cut is 8 characters, "/" plus "belvor" plus a blank; "/belvor /x.mp3"
    // leaves "/x.mp3".
    QTest::newRow("root folder") << "/"
                                 << "/belvor /x.mp3"
                                 << "/x.mp3";
    QTest::newRow("root folder, program only") << "/"
                                               << "/belvor"
                                               << "";
    QTest::newRow("shorter than the cut") << dir << "/opt/belvor/belv"
                                          << "";
    QTest::newRow("exactly the cut") << dir << "/opt/belvor/belvor "
                                     << "";
    // Only the path's length counts, never its text.
    QTest::newRow("other path of the same length") << dir << "/usr/xxxxxx/belvor b.mp3"
                                                   << "b.mp3";
    // "/usr/bin/belvor /x.mp3" loses its first 19 characters, "/usr/bin/belvor /x.", and leaves
    // "mp3".
    QTest::newRow("shorter path cuts into the argument") << dir << "/usr/bin/belvor /x.mp3"
                                                         << "mp3";
    QTest::newRow("comparison is case-sensitive") << dir << "/OPT/BELVOR/BELVOR"
                                                  << "";
    QTest::newRow("chinese path") << QStringLiteral("/home/用户/")
                                  << QStringLiteral("/home/用户/belvor /音乐/歌.mp3")
                                  << QStringLiteral("/音乐/歌.mp3");
}

void CommandLineTest::argumentCut() {
    QFETCH(QString, appDir);
    QFETCH(QString, commandLine);
    QFETCH(QString, argument);
    QCOMPARE(commandArgument(commandLine, appDir), argument);
}

void CommandLineTest::rebuiltLine_data() {
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("argument");

    // With no arguments the rebuilt line is the program path alone, with no trailing blank.
    QTest::newRow("no arguments") << "/opt/belvor/" << QStringList() << "/opt/belvor/belvor"
                                  << "";
    // An empty argument still adds its joining blank. Cutting that line again gives "", the same
    // as having no arguments.
    QTest::newRow("empty argument") << "/opt/belvor/" << QStringList{""} << "/opt/belvor/belvor "
                                    << "";
    QTest::newRow("path with blanks")
        << "/opt/belvor/" << QStringList{"/a b/c d.mp3"} << "/opt/belvor/belvor /a b/c d.mp3"
        << "/a b/c d.mp3";
    // Arguments are joined with one blank each, so the cut gives back their joined text and not
    // the list; "a" and "b  c" come back as "a b  c".
    QTest::newRow("several arguments joined")
        << "/opt/belvor/" << QStringList{"a", "b  c"} << "/opt/belvor/belvor a b  c"
        << "a b  c";
    QTest::newRow("root folder") << "/" << QStringList{"/x.mp3"} << "/belvor /x.mp3"
                                 << "/x.mp3";
    // Quotes inside an argument are neither escaped nor removed on the way through.
    QTest::newRow("argument with quotes")
        << "/opt/belvor/" << QStringList{"\"q\".mp3"} << "/opt/belvor/belvor \"q\".mp3"
        << "\"q\".mp3";
}

void CommandLineTest::rebuiltLine() {
    QFETCH(QString, appDir);
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    QFETCH(QString, argument);
    QCOMPARE(rebuiltCommandLine(appDir, arguments), line);
    // Rebuilding and then cutting has to give back the joined arguments, which is the path
    // filesToConvert relies on.
    QCOMPARE(commandArgument(line, appDir), argument);
}

// The files a start converts, from its arguments as a file manager passes
// them, in a folder of files, a hidden file, a folder and a one-character
// name. "%1" stands for that folder, which is also the working folder.
void CommandLineTest::filesToConvert_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");

    // "x" is a one-character name, and "part" with "part two.mp3" lets both the split pieces and
    // their joined form name existing files.
    const QStringList existing{"a.mp3", "b.mp3", "c d.mp3",      ".hidden.mp3",
                               "x",     "part",  "part two.mp3", "two.mp3"};
    QVERIFY(m_dir.isValid());
    for (const QString& name : existing) {
        QFile file(m_dir.filePath(name));
        // Opening for writing creates each file empty.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // The working folder is set here and never reset, so the relative "a.mp3" in the rows resolves
    // inside m_dir when filesToConvert runs.
    QVERIFY(QDir::setCurrent(m_dir.path()));

    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("one file") << QStringList{"%1/a.mp3"} << QStringList{"%1/a.mp3"};
    QTest::newRow("one file, blanks in its name")
        << QStringList{"%1/c d.mp3"} << QStringList{"%1/c d.mp3"};
    // The two pieces name nothing on their own, but joined with a blank they name "c d.mp3", which
    // is what comes back.
    QTest::newRow("one file split at its blank by the caller")
        << QStringList{"%1/c", "d.mp3"} << QStringList{"%1/c d.mp3"};
    // A missing file or a folder gives an empty list, not an error.
    QTest::newRow("one missing file") << QStringList{"%1/nothing.mp3"} << QStringList{};
    QTest::newRow("one folder") << QStringList{"%1/folder"} << QStringList{};
    QTest::newRow("several files") << QStringList{"%1/b.mp3", "%1/a.mp3", "%1/c d.mp3"}
                                   << QStringList{"%1/b.mp3", "%1/a.mp3", "%1/c d.mp3"};
    QTest::newRow("several, relative and hidden")
        << QStringList{"a.mp3", "%1/.hidden.mp3"} << QStringList{"a.mp3", "%1/.hidden.mp3"};
    // Duplicates are kept in order and not merged.
    QTest::newRow("the same file twice")
        << QStringList{"%1/a.mp3", "%1/a.mp3"} << QStringList{"%1/a.mp3", "%1/a.mp3"};
    // Each argument names a file, and so do they joined: the one file wins.
    QTest::newRow("joined names a file too")
        << QStringList{"%1/part", "two.mp3"} << QStringList{"%1/part two.mp3"};
    // One unusable argument empties the whole result, even though "a.mp3" and "b.mp3" exist.
    QTest::newRow("several, one missing")
        << QStringList{"%1/a.mp3", "%1/gone.mp3", "%1/b.mp3"} << QStringList{};
    QTest::newRow("several, one a folder") << QStringList{"%1/a.mp3", "%1/folder"} << QStringList{};
    // The one-character name "x" exists as a file and still empties the list.
    QTest::newRow("several, one of one character") << QStringList{"%1/a.mp3", "x"} << QStringList{};
    // The blank that joins them is cut from the end: the one file.
    QTest::newRow("a file and an empty argument")
        << QStringList{"%1/a.mp3", ""} << QStringList{"%1/a.mp3"};
    // An empty argument in the middle leaves a double blank in the joined text, and the list comes
    // back empty.
    QTest::newRow("several, one empty") << QStringList{"%1/a.mp3", "", "%1/b.mp3"} << QStringList{};
}

void CommandLineTest::filesToConvert() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    // The rows hold "%1" placeholders, so the real folder path is put in only here, in both the
    // arguments and the expected files.
    arguments.replaceInStrings(QStringLiteral("%1"), m_dir.path());
    files.replaceInStrings(QStringLiteral("%1"), m_dir.path());
    const QString appDir = QStringLiteral("/opt/belvor/");
    // The line is rebuilt and cut exactly as a start sees it, so conversionFiles gets the same
    // joined argument a real start would pass.
    const QString argument = commandArgument(rebuiltCommandLine(appDir, arguments), appDir);
    QCOMPARE(conversionFiles(argument, arguments), files);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
