#include "CommandLine.h"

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
};

void CommandLineTest::appDir_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("appDir");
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

    const QString dir = QStringLiteral("/opt/belvor/");
    QTest::newRow("empty line") << dir << ""
                                << "";
    QTest::newRow("program path only") << dir << "/opt/belvor/belvor"
                                       << "";
    QTest::newRow("quoted program path only") << dir << "\"/opt/belvor/belvor\""
                                              << "";
    QTest::newRow("quoted program path and blanks") << dir << "\"/opt/belvor/belvor\"   "
                                                    << "";
    QTest::newRow("path with blanks after unquoted program")
        << dir << "/opt/belvor/belvor /home/u/My Music/a  b.mp3"
        << "/home/u/My Music/a  b.mp3";
    QTest::newRow("name after quoted program") << dir << "\"/opt/belvor/belvor\" song.mp3"
                                               << "song.mp3";
    QTest::newRow("spaces at both ends removed") << dir << "/opt/belvor/belvor    a.mp3  "
                                                 << "a.mp3";
    QTest::newRow("tabs are kept") << dir << "/opt/belvor/belvor \ta.mp3\t"
                                   << "\ta.mp3\t";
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

    QTest::newRow("no arguments") << "/opt/belvor/" << QStringList() << "/opt/belvor/belvor"
                                  << "";
    QTest::newRow("empty argument") << "/opt/belvor/" << QStringList{""} << "/opt/belvor/belvor "
                                    << "";
    QTest::newRow("path with blanks")
        << "/opt/belvor/" << QStringList{"/a b/c d.mp3"} << "/opt/belvor/belvor /a b/c d.mp3"
        << "/a b/c d.mp3";
    QTest::newRow("several arguments joined")
        << "/opt/belvor/" << QStringList{"a", "b  c"} << "/opt/belvor/belvor a b  c"
        << "a b  c";
    QTest::newRow("root folder") << "/" << QStringList{"/x.mp3"} << "/belvor /x.mp3"
                                 << "/x.mp3";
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
    QCOMPARE(commandArgument(line, appDir), argument);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
