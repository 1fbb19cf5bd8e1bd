// The 转换为Wav entries run as each file manager runs them, for the real
// program, on an MP3 file whose name holds blanks and Chinese characters:
// the program converts that file to the WAV file beside it and ends.
#include "EntrySyntax.h"
#include "FileTypeEntry.h"
#include "TestMedia.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace belvor;
using namespace entrysyntax;

class ContextMenuConversionTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_home; // the person's, for the program run as a file manager runs it
    QString m_data;
    QString m_folder;
    QString m_song;
    QString m_program;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_program = qEnvironmentVariable("BELVOR_PROGRAM");
        QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
        // A home of its own, so that the test-mode data folder is this test's.
        m_home = qEnvironmentVariable("HOME");
        qputenv("HOME", m_dir.path().toUtf8());
        m_data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY2(m_data.startsWith(m_dir.path() + u'/'), qPrintable(m_data));
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("system")).toUtf8());
        m_folder = m_dir.filePath(QStringLiteral("音乐 收藏"));
        QVERIFY(QDir().mkpath(m_folder));
        m_song = m_folder + QStringLiteral("/我的 歌 (live).mp3");
        QVERIFY(testmedia::makeMp3(m_song, 3.0));
        FileTypeEntry& entry = fileTypeEntry().get();
        const Result installed = entry.install(entry.typeName(), m_program);
        QVERIFY2(installed, qPrintable(logText(installed)));
    }

    void cleanupTestCase() { fileTypeEntry().get().remove(); }

    void convertsTheChosenFile_data() {
        QTest::addColumn<QString>("manager");
        QTest::newRow("Dolphin") << "dolphin";
        QTest::newRow("Nemo") << "nemo";
        QTest::newRow("FileManager-Actions") << "actions";
        QTest::newRow("GNOME Files") << "gnome";
        QTest::newRow("Thunar") << "thunar";
    }

    void convertsTheChosenFile() {
        QFETCH(QString, manager);
        const QString wav = m_song.chopped(4) + QStringLiteral("Wav");
        QFile::remove(wav);

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_home);
        std::optional<QStringList> argv;
        if (manager == u"gnome") {
            env.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"), m_song + u'\n');
            run.setWorkingDirectory(m_folder);
            argv = QStringList{m_data + QStringLiteral("/nautilus/scripts/转换为Wav"),
                               QFileInfo(m_song).fileName()};
        } else if (manager == u"nemo") {
            const auto file = readKeyFile(
                m_data + QStringLiteral("/nemo/actions/belvor-convert-to-wav.nemo_action"));
            QVERIFY(file);
            argv = nemoExec(
                file->value(QStringLiteral("Nemo Action")).value(QStringLiteral("Exec")), m_song);
        } else if (manager == u"dolphin") {
            const auto file = readKeyFile(
                m_data + QStringLiteral("/kio/servicemenus/belvor-convert-to-wav.desktop"));
            QVERIFY(file);
            argv = desktopExec(file->value(QStringLiteral("Desktop Action belvorConvertToWav"))
                                   .value(QStringLiteral("Exec")),
                               m_song);
        } else if (manager == u"thunar") {
            QFile file(m_dir.filePath(QStringLiteral("config/Thunar/uca.xml")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto actions = readThunarActions(file.readAll());
            QVERIFY(actions && actions->size() == 1);
            argv = thunarExec(actions->first().value(QStringLiteral("command")), m_song);
        } else {
            const auto file = readKeyFile(
                m_data + QStringLiteral("/file-manager/actions/belvor-convert-to-wav.desktop"));
            QVERIFY(file);
            argv = fileManagerActionsExec(
                file->value(QStringLiteral("X-Action-Profile main")).value(QStringLiteral("Exec")),
                m_song);
        }
        QVERIFY(argv && !argv->isEmpty());
        run.setProcessEnvironment(env);
        run.start(argv->first(), argv->mid(1));
        QVERIFY2(run.waitForFinished(60000), "the program did not end by itself");
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);

        const testmedia::Wav written = testmedia::readWav(wav);
        QVERIFY2(written.valid, qPrintable(wav));
        int channels = 0;
        int rate = 0;
        const auto reference = testmedia::ffmpegDecode(m_song, &channels, &rate);
        QCOMPARE(written.channels, channels);
        QCOMPARE(written.rate, rate);
        QVERIFY(written.samples.size() * 10 >= reference.size() * 9); // the whole file, near enough
        QVERIFY(testmedia::maxDifference(written.samples, reference) <= 1);
        QFile::remove(wav);
    }
};

QTEST_GUILESS_MAIN(ContextMenuConversionTest)
#include "ContextMenuConversionTest.moc"
