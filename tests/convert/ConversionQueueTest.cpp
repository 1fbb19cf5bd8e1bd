// A conversion window with several files: one after another, each written
// as one file is (bytes equal to mpg123 -w), files that cannot be converted
// passed over and listed at the end, files handed over joining the queue,
// the queue's place and progress shown beside the one-file controls, and a
// desktop notice at the end of a batch.
#include "ConversionDoor.h"
#include "ConversionWindow.h"

#include "Decoder.h"
#include "EndProgram.h"
#include "FakeSoundOutput.h"
#include "ProgramState.h"
#include "ScriptedDialogs.h"
#include "StandIn.h"
#include "TestMedia.h"
#include "Twips.h"
#include "WorkFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace belvor;
using workfiles::readFile;
using workfiles::writeFile;

namespace {

class RecordingNotice : public DesktopNotice {
public:
    QStringList shown; // "summary|body"
    void show(const QString& summary, const QString& body) override {
        shown << summary + u'|' + body;
    }
};

} // namespace

class ConversionQueueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_media.isValid());
        QVERIFY(testmedia::makeMp3(m_media.filePath(QStringLiteral("a.mp3")), 1.0));
        QVERIFY(testmedia::makeMp3(m_media.filePath(QStringLiteral("b.mp3")), 0.7, {"-V", "4"}));
        // Long enough to hand files over while it converts.
        QVERIFY(testmedia::makeMp3(m_media.filePath(QStringLiteral("long.mp3")), 20.0));
        setEndProgramHandler([this] { ++m_ends; });
    }
    void cleanupTestCase() { setEndProgramHandler({}); }

    void init() {
        m_state = {};
        m_dialogs.messages.clear();
        m_notice.shown.clear();
        m_ends = 0;
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
    }
    void cleanup() {
        m_window.reset();
        m_work.reset();
    }

    // Three files of one start: each converted in turn, byte for byte what
    // mpg123 -w writes, the window showing which of how many, then one
    // notice and the end of the program.
    void convertsEachInTurn() {
        const QStringList sources{copy("a.mp3", "一 a.mp3"), copy("b.mp3", "二 b.mp3"),
                                  copy("a.mp3", "三 c.mp3")};
        m_state.ConversionFiles = sources;
        QStringList seen;
        open();
        QCOMPARE(position()->text(), QStringLiteral("1/3"));
        QVERIFY(position()->isVisible() && overall()->isVisible());
        QCOMPARE(label1()->text(), sources[0]);
        QCOMPARE(text1()->text(), m_work->filePath(QStringLiteral("一 aWav")));
        connect(&m_window->queue(), &ConversionQueue::fileChanged, this,
                [&] { seen << position()->text() + u' ' + label1()->text(); });
        int overallBefore = -1;
        bool overallRises = true;
        connect(&m_window->queue(), &ConversionQueue::queueChanged, this, [&] {
            overallRises = overallRises && overall()->value() >= overallBefore;
            overallBefore = overall()->value();
        });

        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 30000);
        QCOMPARE(seen, (QStringList{"2/3 " + sources[1], "3/3 " + sources[2]}));
        QVERIFY(overallRises);
        QCOMPARE(overall()->maximum(), 3 * 1000);
        QVERIFY(overall()->value() > 2 * 1000);
        for (const QString& source : sources)
            expectSameAsMpg123(source, QString(source).replace(QStringLiteral(".mp3"), "Wav"));
        QVERIFY(m_dialogs.messages.isEmpty());
        QCOMPARE(
            m_notice.shown,
            (QStringList{
                QStringLiteral("转换到 Wav|已转换 3 个文件，保存在 %1。").arg(m_work->path())}));
        QTest::qWait(150);
        QCOMPARE(m_ends, 1);
    }

    // Files that cannot be converted do not stop the others; at the end one
    // message names each with its reason, and the notice counts both.
    void passesOverWhatCannotBeConverted() {
        const QString good1 = copy("a.mp3", "good1.mp3");
        const QString exists = copy("b.mp3", "exists.mp3");
        writeFile(m_work->filePath(QStringLiteral("existsWav")), "keep me");
        const QString text = m_work->filePath(QStringLiteral("text.mp3"));
        writeFile(text, QByteArray("This is not MPEG audio.\n").repeated(50));
        const QString gone = copy("a.mp3", "gone.mp3");
        const QString good2 = copy("b.mp3", "good2.mp3");
        m_state.ConversionFiles = {good1, exists, text, gone, good2};
        // Removed once the queue has begun: it vanished before its turn.
        QTimer::singleShot(0, this, [&] { QFile::remove(gone); });
        open();

        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 30000);
        expectSameAsMpg123(good1, m_work->filePath(QStringLiteral("good1Wav")));
        expectSameAsMpg123(good2, m_work->filePath(QStringLiteral("good2Wav")));
        QCOMPARE(readFile(m_work->filePath(QStringLiteral("existsWav"))), QByteArray("keep me"));
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].icon, UserDialogs::Icon::Warning);
        const QStringList lines = m_dialogs.messages[0].text.split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("以下文件未能转换："));
        QCOMPARE(lines.mid(2).size(), 3);
        QCOMPARE(lines.value(2), QStringLiteral("%1：目标文件%2已经存在")
                                     .arg(exists, m_work->filePath(QStringLiteral("existsWav"))));
        QCOMPARE(lines.value(3), text + QStringLiteral("：源文件不是MPEG音频文件"));
        QVERIFY2(lines.value(4).startsWith(gone + QStringLiteral("：找不到这个文件")),
                 qPrintable(lines.value(4)));
        QCOMPARE(m_notice.shown.size(), 1);
        QVERIFY2(
            m_notice.shown[0].endsWith(
                QStringLiteral("已转换 2 个文件，保存在 %1。3 个文件未转换。").arg(m_work->path())),
            qPrintable(m_notice.shown[0]));
        QVERIFY(!QFileInfo::exists(m_work->filePath(QStringLiteral("textWav"))));
    }

    // A file handed over while the window converts joins the queue: the
    // one-file window becomes a queue of two.
    void handedOverWhileConverting() {
        const QString first = copy("long.mp3", "first.mp3");
        const QString second = copy("a.mp3", "second.mp3");
        m_state.CommandArg = first;
        open();
        QVERIFY(!position()->isVisible());
        QVERIFY(!overall()->isVisible());
        QVERIFY(m_window->controller().isConverting());

        QVERIFY(m_window->queue().add({second}));
        QCOMPARE(position()->text(), QStringLiteral("1/2"));
        QVERIFY(position()->isVisible());
        QCOMPARE(label1()->text(), first); // the current file goes on
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 60000);
        expectSameAsMpg123(first, m_work->filePath(QStringLiteral("firstWav")));
        expectSameAsMpg123(second, m_work->filePath(QStringLiteral("secondWav")));
        QCOMPARE(m_notice.shown.size(), 1);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // A one-file window waiting after its message: a handed-over file does
    // not wait for the person; the waiting one is listed at the end.
    void handedOverWhileWaiting() {
        const QString first = copy("a.mp3", "first.mp3");
        writeFile(m_work->filePath(QStringLiteral("firstWav")), "keep me");
        const QString second = copy("b.mp3", "second.mp3");
        m_state.CommandArg = first;
        open();
        QCOMPARE(m_dialogs.messages.size(), 1); // the one-file message, as always
        QCOMPARE(m_dialogs.messages[0].text,
                 m_work->filePath(QStringLiteral("firstWav")) +
                     QStringLiteral("已经存在，请指定为其他的文件名。"));

        QVERIFY(m_window->queue().add({second}));
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 30000);
        expectSameAsMpg123(second, m_work->filePath(QStringLiteral("secondWav")));
        QCOMPARE(m_dialogs.messages.size(), 2);
        QVERIFY2(m_dialogs.messages[1].text.endsWith(
                     first + QStringLiteral("：目标文件%1已经存在")
                                 .arg(m_work->filePath(QStringLiteral("firstWav")))),
                 qPrintable(m_dialogs.messages[1].text));
    }

    // A start handing a file over at the window's door (here from a thread
    // of its own): the window takes it into its queue, and the door closes
    // when the queue ends.
    void takesFilesAtItsDoor() {
        ConversionDoor door;
        const QString name = m_work->filePath(QStringLiteral("door"));
        QVERIFY(door.open(name));
        m_state.CommandArg = copy("a.mp3", "first.mp3");
        writeFile(m_work->filePath(QStringLiteral("firstWav")), "keep me"); // it waits
        const QString second = copy("b.mp3", "second.mp3");
        m_window = std::make_unique<ConversionWindow>(
            std::make_unique<Decoder>(std::make_unique<FakeSoundOutput>()), m_state, nullptr,
            nullptr, &m_notice, &door);
        std::atomic<int> handed = -1;
        std::thread start([&] { handed = handFilesOver(name, {second}, 10000) ? 1 : 0; });
        QTRY_VERIFY_WITH_TIMEOUT(handed != -1, 15000);
        start.join();
        QCOMPARE(handed.load(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 30000);
        expectSameAsMpg123(second, m_work->filePath(QStringLiteral("secondWav")));
        QVERIFY(!door.isOpen());
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(!handFilesOver(name, {second}, 1000));
    }

    // Once the queue ends it takes no more: the start sees to its file.
    void takesNothingOnceEnding() {
        m_state.CommandArg = copy("b.mp3", "only.mp3");
        bool endingSeen = false;
        open([&] {
            connect(&m_window->queue(), &ConversionQueue::ending, this, [&] {
                endingSeen = true;
                QVERIFY(!m_window->queue().add({copy("a.mp3", "late.mp3")}));
            });
        });
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 30000);
        QVERIFY(endingSeen);
        QVERIFY(!m_window->queue().add({copy("a.mp3", "later.mp3")}));
        QVERIFY(!QFileInfo::exists(m_work->filePath(QStringLiteral("lateWav"))));
        QVERIFY(m_notice.shown.isEmpty()); // one file: no notice, as before
    }

    // "结束" during a queue: the current file is left a valid WAV file of
    // what was written, the rest are dropped and nothing more is taken.
    void endButtonDropsTheRest() {
        const QString first = copy("long.mp3", "first.mp3");
        m_state.ConversionFiles = {first, copy("a.mp3", "second.mp3")};
        open();
        QTest::mouseClick(m_window->findChild<QWidget*>(QStringLiteral("Label2(1)")),
                          Qt::LeftButton);
        QCOMPARE(m_ends, 1);
        QVERIFY(m_window->queue().isEnding());
        QVERIFY(!m_window->queue().add({first}));
        m_window.reset(); // the process would end here; its decoder stops
        const testmedia::Wav partial = testmedia::readWav(m_work->filePath("firstWav"));
        QVERIFY(partial.valid);
        QVERIFY(!QFileInfo::exists(m_work->filePath(QStringLiteral("secondWav"))));
    }

    // The queue's controls keep out of the one-file window's controls.
    void queueControlsBesideThePartsControls() {
        writeFile(m_work->filePath(QStringLiteral("aWav")), "");
        writeFile(m_work->filePath(QStringLiteral("bWav")), "");
        m_state.ConversionFiles = {copy("a.mp3", "a.mp3"), copy("b.mp3", "b.mp3")};
        open();
        QCOMPARE(m_dialogs.messages.size(), 1); // both passed over
        for (const char* name :
             {"Label1", "Text1", "Sder", "Label2(0)", "Label2(1)", "Label2(2)"}) {
            const QRect control =
                m_window->findChild<QWidget*>(QString::fromLatin1(name))->geometry();
            QVERIFY2(!control.intersects(position()->geometry()), name);
            QVERIFY2(!control.intersects(overall()->geometry()), name);
        }
        QVERIFY(m_window->rect().contains(position()->geometry()));
        QVERIFY(m_window->rect().contains(overall()->geometry()));
        QCOMPARE(m_window->size(), twipsRect(0, 0, 7065, 1740).size());
    }

    // The existing-target message stays exact when another conversion made
    // the target between the look before the start and the start itself:
    // the refusal is worded by what stands at the target by then.
    void refusalIsExactWhoeverLoses_data() {
        QTest::addColumn<QString>("standing"); // what is at the target by then
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("existsMessage");
        const int exists = int(Failure::Kind::TargetExists);
        QTest::newRow("a file made by the other conversion") << "file" << exists << true;
        QTest::newRow("a hidden file") << "hidden" << exists << true;
        QTest::newRow("a folder") << "folder" << exists << false;
        QTest::newRow("a dangling link") << "link" << exists << false;
        QTest::newRow("another failure, a file by then")
            << "file" << int(Failure::Kind::NoPermission) << false;
    }
    void refusalIsExactWhoeverLoses() {
        QFETCH(QString, standing);
        QFETCH(int, kind);
        QFETCH(bool, existsMessage);
        QString target = m_work->filePath(QStringLiteral("songWav"));
        if (standing == "file")
            writeFile(target, "");
        else if (standing == "hidden")
            writeFile(target = m_work->filePath(QStringLiteral(".songWav")), "");
        else if (standing == "folder")
            QVERIFY(QDir().mkpath(target));
        else
            QVERIFY(QFile::link(m_work->filePath(QStringLiteral("none/x")), target));
        const QString text =
            refusalText({Failure::Kind(kind), target, QStringLiteral("File exists")}, target);
        if (existsMessage)
            QCOMPARE(text, target + QStringLiteral("已经存在，请指定为其他的文件名。"));
        else
            QVERIFY2(text.startsWith(QStringLiteral("无法转换到 %1：").arg(target)),
                     qPrintable(text));
    }

    // Two windows converting one file at once: whichever finds the target
    // taken says so in the exact words, and the other's file is whole.
    void twoConversionsOfOneFile() {
        const QString source = copy("a.mp3", "song.mp3");
        const QString target = m_work->filePath(QStringLiteral("songWav"));
        m_state.CommandArg = source;
        ProgramState other = m_state;
        open();
        ConversionWindow second(std::make_unique<Decoder>(std::make_unique<FakeSoundOutput>()),
                                other, nullptr, nullptr);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].text,
                 target + QStringLiteral("已经存在，请指定为其他的文件名。"));
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 30000);
        expectSameAsMpg123(source, target);
    }

private:
    template <class Before = void (*)()> void open(Before before = [] {}) {
        m_window = std::make_unique<ConversionWindow>(
            std::make_unique<Decoder>(std::make_unique<FakeSoundOutput>()), m_state, nullptr,
            nullptr, &m_notice);
        before();
        m_window->show();
    }

    QLabel* label1() const { return m_window->findChild<QLabel*>(QStringLiteral("Label1")); }
    QLineEdit* text1() const { return m_window->findChild<QLineEdit*>(QStringLiteral("Text1")); }
    QLabel* position() const { return m_window->findChild<QLabel*>(QStringLiteral("Position")); }
    QProgressBar* overall() const {
        return m_window->findChild<QProgressBar*>(QStringLiteral("SderAll"));
    }

    QString copy(const char* fixture, const QString& name) {
        const QString to = m_work->filePath(name);
        if (!QFile::copy(m_media.filePath(QString::fromUtf8(fixture)), to))
            qFatal("cannot copy %s", fixture);
        return to;
    }

    // The WAV file's bytes after its header equal mpg123's for the source.
    void expectSameAsMpg123(const QString& mp3, const QString& wav) {
        const QString reference = m_work->filePath(QStringLiteral("reference.wav"));
        QFile::remove(reference);
        QVERIFY2(testmedia::run(QStringLiteral("mpg123"), {"-q", "-w", reference, mp3}),
                 "mpg123 is needed");
        const testmedia::Wav expected = testmedia::readWav(reference);
        const testmedia::Wav written = testmedia::readWav(wav);
        QVERIFY2(expected.valid && written.valid, qPrintable(wav));
        QCOMPARE(written.channels, expected.channels);
        QCOMPARE(written.rate, expected.rate);
        QVERIFY2(written.samples == expected.samples, qPrintable(wav));
    }

    QTemporaryDir m_media;
    std::unique_ptr<QTemporaryDir> m_work;
    ProgramState m_state;
    std::unique_ptr<ConversionWindow> m_window;
    RecordingNotice m_notice;
    testsupport::ScriptedDialogs m_dialogs;
    testsupport::StandIn<UserDialogs> m_dialogsIn{userDialogs(), m_dialogs};
    int m_ends = 0;
};

QTEST_MAIN(ConversionQueueTest)
#include "ConversionQueueTest.moc"
