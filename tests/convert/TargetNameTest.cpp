/*
 * Checks targetName against a real folder tree under a temporary root. initTestCase builds that
 * tree once, init makes the root the working folder before each row, and cleanup restores the
 * folder the process started in. rules_data turns a table of Case rows into data rows, with "@"
 * standing for the root. rules expands each row through expand, passes the output folder by
 * reference, and checks both the returned name and the folder string that targetName leaves
 * behind.
 */
#include "TargetName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using belvor::targetName;

// The naming rules on real folders and files. In the tables "@" stands for
// the test's own temporary folder; "-" for no target at all.
class TargetNameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Test mode moves QStandardPaths locations to test-only folders, so the code under test
        // cannot reach the user's real standard folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_root.isValid());
        // "music/folder.mp3" is a folder with a file-like name, for the "source is a folder" row;
        // "ab" exists so the relative two-character folder resolves inside the working folder.
        for (const char* dir :
             {"music", "wav", "emptydir", "onlyhidden", ".hiddendir", "ab", "music/folder.mp3"})
            QVERIFY(QDir(m_root.path()).mkpath(QString::fromUtf8(dir)));
        // ".hiddendir/visible" gives the hidden folder a visible entry, while "onlyhidden/.x"
        // leaves a folder whose only content is hidden; these two files separate the rule 2 rows
        // from the rule 3 rows.
        for (const char* file :
             {"music/song.mp3", "music/.secret.mp3", "music/abc", "music/我的 歌.mp3",
              "wav/old.wav", "onlyhidden/.x", ".hiddendir/visible", "afile"})
            touch(QString::fromUtf8(file));
    }

    // Relative rows such as "ab" and "a.b" depend on this, so it has to run before every row, not
    // once.
    void init() { QVERIFY(QDir::setCurrent(m_root.path())); }
    void cleanup() { QDir::setCurrent(m_startDir); }

    void rules_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("outputDir");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("outputDirAfter");

        struct Case {
            const char* name;
            const char* source;
            const char* outputDir;
            const char* target;
            const char* outputDirAfter;
        };
        // The default target drops the source's last four characters and appends "Wav":
        // "@/music/song.mp3" loses ".mp3" and becomes "@/music/songWav".
        const char* song = "@/music/song.mp3";
        const char* songWav = "@/music/songWav";
        // Where the folder is used, the rows expect outputDirAfter to be that folder with one
        // trailing "/". Where it is not used, outputDir comes back unchanged.
        const Case cases[] = {
            // Rule 1: an unset output folder.
            {"no folder", song, "", songWav, ""},
            {"one blank", song, " ", songWav, " "},
            {"one character", song, "x", songWav, "x"},
            // Rule 2: an output folder that names nothing visible.
            {"missing folder", song, "@/nowhere", songWav, "@/nowhere"},
            {"missing folder/", song, "@/nowhere/", songWav, "@/nowhere/"},
            {"hidden folder", song, "@/.hiddendir", songWav, "@/.hiddendir"},
            {"empty folder/", song, "@/emptydir/", songWav, "@/emptydir/"},
            {"folder/ holding hidden only", song, "@/onlyhidden/", songWav, "@/onlyhidden/"},
            // Rule 3: an existing, visible output folder.
            {"folder", song, "@/wav", "@/wav/song.Wav", "@/wav/"},
            {"folder/", song, "@/wav/", "@/wav/song.Wav", "@/wav/"},
            {"empty folder", song, "@/emptydir", "@/emptydir/song.Wav", "@/emptydir/"},
            {"hidden folder/ listing a visible entry", song, "@/.hiddendir/",
             "@/.hiddendir/song.Wav", "@/.hiddendir/"},
            {"a plain file as folder", song, "@/afile", "@/afile/song.Wav", "@/afile/"},
            {"root", song, "/", "/song.Wav", "/"},
            {"two characters", song, "ab", "ab/song.Wav", "ab/"},
            {"blanks and Chinese", "@/music/我的 歌.mp3", "@/wav", "@/wav/我的 歌.Wav", "@/wav/"},
            // The default name cuts any four characters and adds "Wav".
            {"default of a name without extension", "@/music/abc", "", "@/musicWav", ""},
            {"default of a hidden source", "@/music/.secret.mp3", "", "@/music/.secretWav", ""},
            {"source shorter than 4", "a.b", "", "-", ""},
            {"source of exactly 4", "a.mp", "", "Wav", ""},
            // With an output folder the source must be listed as a visible file.
            {"hidden source", "@/music/.secret.mp3", "@/wav", "-", "@/wav/"},
            {"missing source", "@/music/gone.mp3", "@/wav", "-", "@/wav/"},
            {"source is a folder", "@/music/folder.mp3", "@/wav", "-", "@/wav/"},
            {"listed name shorter than 4", "@/music/abc", "@/wav", "-", "@/wav/"},
        };
        for (const Case& c : cases) {
            QTest::newRow(c.name) << QString::fromUtf8(c.source) << QString::fromUtf8(c.outputDir)
                                  << QString::fromUtf8(c.target)
                                  << QString::fromUtf8(c.outputDirAfter);
        }
    }
    void rules() {
        QFETCH(QString, source);
        QFETCH(QString, outputDir);
        QFETCH(QString, target);
        QFETCH(QString, outputDirAfter);

        QString dir = expand(outputDir);
        const std::optional<QString> name = targetName(expand(source), dir);
        // "-" means no target is expected. QVERIFY2 prints any name that came back anyway.
        if (target == QStringLiteral("-"))
            QVERIFY2(!name, qPrintable(name.value_or(QString())));
        else
            QCOMPARE(name.value_or(QStringLiteral("(none)")), expand(target));
        QCOMPARE(dir, expand(outputDirAfter));
    }

private:
    // text is taken by value so replace works on a copy; every "@" becomes the root path.
    QString expand(QString text) const { return text.replace(u'@', m_root.path()); }

    void touch(const QString& relative) {
        // Paths are relative to the temporary root. The one byte written keeps the file from being
        // empty.
        QFile f(m_root.filePath(relative));
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.fileName()));
        f.write("x");
    }

    QTemporaryDir m_root;
    // Captured when the test object is built, before init first changes the working folder, so
    // cleanup can always return there.
    QString m_startDir = QDir::currentPath();
};

QTEST_GUILESS_MAIN(TargetNameTest)
#include "TargetNameTest.moc"
