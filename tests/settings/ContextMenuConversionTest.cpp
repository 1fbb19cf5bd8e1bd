// The 转换为Wav entries run as each file manager runs them, for the real
// program, on an MP3 file whose name holds blanks and Chinese characters,
// and on a selection of three: the program converts each file to the WAV
// file beside it and ends.
#include "EntrySyntax.h"
#include "FileTypeEntry.h"
#include "TestMedia.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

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
    QString m_second;
    QString m_third;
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
        m_second = m_folder + QStringLiteral("/第二首.mp3");
        QVERIFY(testmedia::makeMp3(m_second, 2.0, {"-V", "4"}));
        m_third = m_folder + QStringLiteral("/third 'one'.mp3");
        QVERIFY(testmedia::makeMp3(m_third, 1.0));
        FileTypeEntry& entry = fileTypeEntry().get();
        const Result installed = entry.install(entry.typeName(), m_program);
        QVERIFY2(installed, qPrintable(logText(installed)));
    }

    // Clean-up only: a failure here says nothing about the conversions tested.
    void cleanupTestCase() { (void)fileTypeEntry().get().remove(); }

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
        runAsTheManagerDoes(manager, {m_song});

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

    // Three files chosen together: whether the file manager starts the
    // program once for each (Dolphin, Caja: all at once) or once for all,
    // every file is converted, each byte for byte what mpg123 -w writes.
    void convertsASelection_data() { convertsTheChosenFile_data(); }
    void convertsASelection() {
        QFETCH(QString, manager);
        const QStringList songs{m_song, m_second, m_third};
        for (const QString& song : songs)
            QFile::remove(song.chopped(4) + QStringLiteral("Wav"));
        runAsTheManagerDoes(manager, songs);
        for (const QString& song : songs) {
            const QString wav = song.chopped(4) + QStringLiteral("Wav");
            const QString reference = m_dir.filePath(QStringLiteral("reference.wav"));
            QFile::remove(reference);
            QVERIFY(testmedia::run(QStringLiteral("mpg123"), {"-q", "-w", reference, song}));
            const testmedia::Wav written = testmedia::readWav(wav);
            QVERIFY2(written.valid, qPrintable(wav));
            QVERIFY2(written.samples == testmedia::readWav(reference).samples, qPrintable(wav));
            QFile::remove(wav);
        }
    }

private:
    // The argv of each start the file manager makes for `files` (each
    // start's own list), from the entry it reads.
    QList<QStringList> startsFor(const QString& manager, const QStringList& files) {
        const auto eachAlone = [&](auto argvFor) {
            QList<QStringList> starts;
            for (const QString& file : files)
                starts << argvFor(file).value_or(QStringList());
            return starts;
        };
        if (manager == u"gnome") {
            QStringList argv{m_data + QStringLiteral("/nautilus/scripts/转换为Wav")};
            for (const QString& file : files)
                argv << QDir(m_folder).relativeFilePath(file);
            return {argv};
        }
        if (manager == u"nemo") {
            const auto file = readKeyFile(
                m_data + QStringLiteral("/nemo/actions/belvor-convert-to-wav.nemo_action"));
            if (!file)
                return {};
            return {
                nemoExec(file->value(QStringLiteral("Nemo Action")).value(QStringLiteral("Exec")),
                         files)
                    .value_or(QStringList())};
        }
        if (manager == u"dolphin") {
            const auto file = readKeyFile(
                m_data + QStringLiteral("/kio/servicemenus/belvor-convert-to-wav.desktop"));
            if (!file)
                return {};
            const QString exec = file->value(QStringLiteral("Desktop Action belvorConvertToWav"))
                                     .value(QStringLiteral("Exec"));
            return eachAlone([&](const QString& f) { return desktopExec(exec, f); });
        }
        if (manager == u"thunar") {
            QFile file(m_dir.filePath(QStringLiteral("config/Thunar/uca.xml")));
            if (!file.open(QIODevice::ReadOnly))
                return {};
            const auto actions = readThunarActions(file.readAll());
            if (!actions || actions->size() != 1)
                return {};
            return {thunarExec(actions->first().value(QStringLiteral("command")), files)};
        }
        const auto file = readKeyFile(
            m_data + QStringLiteral("/file-manager/actions/belvor-convert-to-wav.desktop"));
        if (!file)
            return {};
        const QString exec =
            file->value(QStringLiteral("X-Action-Profile main")).value(QStringLiteral("Exec"));
        return eachAlone([&](const QString& f) { return fileManagerActionsExec(exec, f); });
    }

    // Makes the starts all at once, as the person's own (their home, the
    // GNOME Files script in the files' folder), and waits for each to end.
    void runAsTheManagerDoes(const QString& manager, const QStringList& files) {
        const QList<QStringList> starts = startsFor(manager, files);
        QVERIFY(!starts.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_home);
        QString selected;
        for (const QString& file : files)
            selected += file + u'\n';
        env.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"), selected);
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QStringList& argv : starts) {
            QVERIFY(!argv.isEmpty());
            auto& run = runs.emplace_back(std::make_unique<QProcess>());
            run->setWorkingDirectory(m_folder);
            run->setProcessEnvironment(env);
            run->start(argv.first(), argv.mid(1));
        }
        for (auto& run : runs) {
            QVERIFY2(run->waitForFinished(60000), "the program did not end by itself");
            QCOMPARE(run->exitStatus(), QProcess::NormalExit);
        }
    }
};

QTEST_GUILESS_MAIN(ContextMenuConversionTest)
#include "ContextMenuConversionTest.moc"
