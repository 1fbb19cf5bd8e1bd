/*
 * Checks the window that converts one MP3 file into a WAV file: what it names the target, when it
 * starts, how it words each failure, and how it is laid out, coloured and dragged. Each test gets
 * a fresh work folder and copies into it MP3 fixtures made once per run. It then fills in
 * ProgramState and opens a ConversionWindow whose decoder plays to a FakeSoundOutput. Ending the
 * program only raises m_ends, and messages and opened addresses are recorded so they can be
 * compared. openIdle makes the target exist first, so the window waits instead of converting.
 * Written samples are compared with ffmpeg's decode and may differ by at most one per sample.
 */
#include "ConversionWindow.h"

#include "Decoder.h"
#include "ElidingLabel.h"
#include "EndProgram.h"
#include "FakeSoundOutput.h"
#include "MakerInfo.h"
#include "Pointer.h"
#include "ProgramState.h"
#include "RecordingOpener.h"
#include "ScriptedDialogs.h"
#include "StandIn.h"
#include "TestMedia.h"
#include "TipsWindow.h"
#include "Twips.h"
#include "WindowDragger.h"
#include "WorkFiles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <sys/resource.h>

using namespace belvor;
using workfiles::readFile;
using workfiles::writeFile;

namespace {

// Files of this process cannot grow beyond `bytes` while it lives: writes
// past it fail as on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit (rlim_cur) and keeps the saved hard limit. The saved values are
    // restored when the object goes out of scope, so only writes made inside its block are capped.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process once a write passes RLIMIT_FSIZE. With the signal
        // ignored, that write fails with an error instead, which the window must report like a
        // full disk.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts the limit back before the signal handler, so no write after this point can raise
    // SIGXFSZ while it is still ignored.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    // The limit found at construction; its rlim_max also goes into the lowered limit.
    rlimit m_saved{};
    // Handler returned by std::signal, put back by the destructor.
    void (*m_savedHandler)(int) = nullptr;
};

// Appended straight to the target path with no separator, as the window words an existing target.
const QString ExistsText = QStringLiteral("已经存在，请指定为其他的文件名。");
// Colour of every button label at rest; Red is the colour of a hovered label (see hoverColours).
const QColor Teal(0, 128, 128);
const QColor Red(255, 0, 0);

// Conversions never sound: a decoder on a stand-in device does.
std::unique_ptr<Decoder> silentDecoder() {
    // Each call builds a new decoder, because the window takes ownership of the one it is given.
    return std::make_unique<Decoder>(std::make_unique<FakeSoundOutput>());
}

} // namespace

class ConversionWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations. The fixtures are generated once here and
    // copied into each test's work folder, so a test may overwrite its copy.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_media.isValid());
        m_song = m_media.filePath(QStringLiteral("song.mp3"));
        m_short = m_media.filePath(QStringLiteral("short.mp3"));
        QVERIFY(testmedia::makeMp3(m_song, 1.5));
        // Fewer than 30 frames: the watch's test holds at once.
        QVERIFY(testmedia::makeMp3(m_short, 0.4));
        // The window's program end only counts here, so a test can check it happened exactly once
        // and the test process goes on.
        setEndProgramHandler([this] { ++m_ends; });
    }
    void cleanupTestCase() { setEndProgramHandler({}); }

    // A new work folder per test, so a target left by one test cannot make the next window wait.
    void init() {
        m_state = {};
        m_dialogs.messages.clear();
        m_opener.opened.clear();
        m_ends = 0;
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_main = std::make_unique<QWidget>();
        m_tips = std::make_unique<TipsWindow>();
        // A main window with a known name and icon; layout compares the conversion window's icon
        // with this one.
        m_main->setObjectName(QStringLiteral("Belvor"));
        QPixmap iconPicture(16, 16);
        iconPicture.fill(Qt::darkCyan);
        m_main->setWindowIcon(QIcon(iconPicture));
    }
    // The window goes first, while the main and tips windows it was given still exist.
    void cleanup() {
        m_window.reset();
        m_main.reset();
        m_tips.reset();
        m_work.reset();
    }

    // Started with a file, the window converts it at once into a WAV file
    // beside it, sample for sample what ffmpeg decodes, and ends the program.
    void convertsAtLoadAndEnds_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("1.5 s") << QStringLiteral("song.mp3");
        QTest::newRow("fewer than 30 frames") << QStringLiteral("short.mp3");
    }
    // The fixture names hold CJK characters and a space, so paths pass through unmangled from
    // CommandArg to the target.
    void convertsAtLoadAndEnds() {
        QFETCH(QString, fixture);
        const QString source = copyToWork(fixture, QStringLiteral("我的 歌.mp3"));
        const QString target = m_work->filePath(QStringLiteral("我的 歌Wav"));
        m_state.CommandArg = source;

        open();
        QCOMPARE(m_state.SourcePath, source);
        QCOMPARE(m_state.TargetPath, target);
        QCOMPARE(label(QStringLiteral("Label1"))->text(), source);
        QCOMPARE(text1()->text(), target);
        QVERIFY(m_dialogs.messages.isEmpty());

        // Conversion runs after load; up to 20 s is allowed for the end handler to be called.
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 20000);
        // The bar's maximum becomes the number of frames. Its value must come within 30 frames of
        // it: for short.mp3 (fewer than 30 frames) maximum − 30 is negative, so this holds at
        // once.
        const int frames = sder()->maximum();
        QVERIFY(frames > 0);
        QVERIFY(sder()->value() > frames - 30);
        QVERIFY(!m_window->controller().isWatching());
        expectSameAsFfmpeg(source, target);
        // Waits a little longer to show the end handler is not called a second time.
        QTest::qWait(150);
        QCOMPARE(m_ends, 1);
    }

    // Loading without a window: where no naming rule applies the target
    // keeps its earlier value.
    void loadingKeepsEarlierTarget() {
        // Only prepare() runs here, with no window shown, so SourcePath and TargetPath can be
        // checked straight after.
        ConversionController controller(silentDecoder(), m_state);
        // "a.b" has no naming rule, so TargetPath stays "earlier" while SourcePath follows
        // CommandArg.
        m_state.CommandArg = QStringLiteral("a.b");
        m_state.TargetPath = QStringLiteral("earlier");
        controller.prepare();
        QCOMPARE(m_state.SourcePath, QStringLiteral("a.b"));
        QCOMPARE(m_state.TargetPath, QStringLiteral("earlier"));

        // A leading tab is kept in both paths: "\tsong.mp3" gives "\tsongWav".
        m_state.CommandArg = QStringLiteral("\tsong.mp3");
        controller.prepare();
        QCOMPARE(m_state.SourcePath, QStringLiteral("\tsong.mp3"));
        QCOMPARE(m_state.TargetPath, QStringLiteral("\tsongWav"));
    }

    // With OutputDir set, the target goes into that folder as "song.Wav" (with a dot), and
    // OutputDir gains a trailing slash.
    void outputFolderGivesTargetThere() {
        const QString source = copyToWork(QStringLiteral("song.mp3"), QStringLiteral("song.mp3"));
        QVERIFY(QDir(m_work->path()).mkdir(QStringLiteral("out")));
        m_state.CommandArg = source;
        m_state.OutputDir = m_work->filePath(QStringLiteral("out"));

        open();
        const QString target = m_work->filePath(QStringLiteral("out/song.Wav"));
        QCOMPARE(text1()->text(), target);
        QCOMPARE(m_state.OutputDir, m_work->filePath(QStringLiteral("out/")));
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 20000);
        expectSameAsFfmpeg(source, target);
    }

    // An existing target is never overwritten: the message, nothing started,
    // the window stays. A new name and "开始" then convert.
    void existingTargetThenNewName_data() {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QString>("targetName");
        QTest::newRow("plain") << QStringLiteral("song.mp3") << QStringLiteral("songWav");
        QTest::newRow("hidden") << QStringLiteral(".song.mp3") << QStringLiteral(".songWav");
    }
    // The dotted source ".song.mp3" gives ".songWav", so hidden names follow the same rule as
    // plain ones.
    void existingTargetThenNewName() {
        QFETCH(QString, sourceName);
        QFETCH(QString, targetName);
        const QString source = copyToWork(QStringLiteral("song.mp3"), sourceName);
        const QString existing = m_work->filePath(targetName);
        writeFile(existing, "keep me");
        m_state.CommandArg = source;

        open();
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].text, existing + ExistsText);
        // An existing target is Information; failures below use Warning.
        QCOMPARE(m_dialogs.messages[0].icon, UserDialogs::Icon::Information);
        expectNothingStarted();
        QCOMPARE(readFile(existing), QByteArray("keep me"));

        const QString renamed = m_work->filePath(QStringLiteral("renamed.wav"));
        // Selecting all first makes the typed path replace the old target; each keystroke updates
        // TargetPath.
        text1()->selectAll();
        QTest::keyClicks(text1(), renamed);
        QCOMPARE(m_state.TargetPath, renamed);
        // Label2(0) is "开始". The message count staying at 1 shows the renamed start raised no new
        // message.
        click(QStringLiteral("Label2(0)"));
        QTRY_COMPARE_WITH_TIMEOUT(m_ends, 1, 20000);
        QCOMPARE(m_dialogs.messages.size(), 1);
        expectSameAsFfmpeg(source, renamed);
        QCOMPARE(readFile(existing), QByteArray("keep me"));
    }

    // Clearing the target and pressing "开始" must give neither a message nor a start.
    void emptyTargetStartsNothing() {
        openIdle();
        text1()->clear();
        QCOMPARE(m_state.TargetPath, QString());
        click(QStringLiteral("Label2(0)"));
        QVERIFY(m_dialogs.messages.isEmpty());
        expectNothingStarted();
    }

    // A target that cannot be written is reported with its path and the
    // reason, and is not taken for a finished conversion.
    void unwritableTarget_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("no such folder") << QStringLiteral("nowhere/x.wav");
        QTest::newRow("under a plain file") << QStringLiteral("songWav/x.wav");
        // A folder of the target's name is no existing target file.
        QTest::newRow("a folder") << QStringLiteral("folder");
        // Not a plain file, yet never written through: a device, a dangling link.
        QTest::newRow("a device") << QStringLiteral("/dev/full");
        QTest::newRow("a dangling link") << QStringLiteral("dangling.wav");
    }
    void unwritableTarget() {
        QFETCH(QString, target);
        // The folder and the dangling link are made in every row; each row only picks which one
        // becomes the target.
        QVERIFY(QDir(m_work->path()).mkdir(QStringLiteral("folder")));
        QVERIFY(QFile::link(m_work->filePath(QStringLiteral("nowhere/x.wav")),
                            m_work->filePath(QStringLiteral("dangling.wav"))));
        openIdle();

        // QDir::filePath leaves an absolute path such as /dev/full as it is, and joins relative
        // ones to the work folder.
        const QString path = QDir(m_work->path()).filePath(target);
        text1()->setText(path);
        click(QStringLiteral("Label2(0)"));
        QTRY_COMPARE(m_dialogs.messages.size(), 1);
        const testsupport::ScriptedDialogs::Message& m = m_dialogs.messages[0];
        QVERIFY2(m.text.startsWith(QStringLiteral("无法转换到 %1：").arg(path)),
                 qPrintable(m.text));
        // "无法转换到 " is 6 characters and "：" is 1, so a length above path + 7 means at least one
        // character of reason follows.
        QVERIFY2(m.text.size() > path.size() + 7, qPrintable(m.text)); // a reason follows
        QCOMPARE(m.icon, UserDialogs::Icon::Warning);
        // A failed start leaves the window open and the program running.
        QVERIFY(m_window->isVisible());
        QTest::qWait(200);
        QCOMPARE(m_ends, 0);
    }

    // A source gone since the start is reported the same way.
    void sourceGone() {
        openIdle();
        // The source is removed after the window has loaded it, so only the start can find it
        // missing.
        QVERIFY(QFile::remove(m_state.SourcePath));
        const QString path = m_work->filePath(QStringLiteral("new.wav"));
        text1()->setText(path);
        click(QStringLiteral("Label2(0)"));
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messages[0].text.startsWith(QStringLiteral("无法转换到 %1：").arg(path)),
                 qPrintable(m_dialogs.messages[0].text));
        QTest::qWait(200);
        QCOMPARE(m_ends, 0);
    }

    // Each common failure in its own words after the target, blaming the
    // right thing and naming each path once. The read-only folder and the
    // full disk are small tmpfs mounts (permissions would not stop root).
    void failureIsToldPlainly_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("target"); // in the work folder
        QTest::addColumn<QString>("reason"); // %1: the source
        QTest::newRow("a text file as the source")
            << "text source"
            << "new.wav" << QStringLiteral("“%1”不是MPEG音频文件");
        QTest::newRow("no such target folder")
            << ""
            << "nowhere/x.wav" << QStringLiteral("目标文件夹不存在（没有这个文件或文件夹）");
        QTest::newRow("a read-only folder")
            << "read-only"
            << "mounted/x.wav" << QStringLiteral("没有访问权限（只读文件系统）");
        QTest::newRow("a full disk")
            << "full"
            << "mounted/x.wav" << QStringLiteral("磁盘已满（设备上没有剩余空间）");
    }
    // tmpfs mounts need privileges; where mount fails the row is skipped, not failed.
    void failureIsToldPlainly() {
        QFETCH(QString, setup);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        openIdle();
        const QString mounted = m_work->filePath(QStringLiteral("mounted"));
        // Its destructor unmounts even when a QVERIFY or QCOMPARE returns early, so no mount
        // outlives the row.
        struct Unmount {
            QString folder;
            ~Unmount() {
                if (!folder.isEmpty())
                    QProcess::execute(QStringLiteral("umount"), {folder});
            }
        } unmount;
        if (setup == "read-only" || setup == "full") {
            QVERIFY(QDir().mkpath(mounted));
            // Both mounts are 64 KiB; "ro" makes one read-only, while the other fills up once 64
            // KiB is written.
            const QString options = setup == "full" ? "size=64k" : "ro,size=64k";
            if (QProcess::execute(QStringLiteral("mount"),
                                  {"-t", "tmpfs", "-o", options, "tmpfs", mounted}) != 0)
                QSKIP("no tmpfs can be mounted here");
            unmount.folder = mounted;
        }
        const QString source = m_state.SourcePath;
        // The source copy is overwritten with repeated plain text, so its name still ends in .mp3.
        if (setup == "text source")
            writeFile(source, QByteArray("This is not MPEG audio.\n").repeated(50));

        const QString path = m_work->filePath(target);
        text1()->setText(path);
        click(QStringLiteral("Label2(0)"));
        QTRY_COMPARE(m_dialogs.messages.size(), 1);
        const testsupport::ScriptedDialogs::Message& m = m_dialogs.messages[0];
        // The expected text is the fixed prefix plus the row's reason with %1 replaced by the
        // source path.
        QCOMPARE(m.text, QStringLiteral("无法转换到 %1：").arg(path) +
                             QString(reason).replace(QStringLiteral("%1"), source));
        // The target path must appear once only, in the prefix, and not again in the reason.
        QCOMPARE(m.text.count(path), 1);
        QCOMPARE(m.icon, UserDialogs::Icon::Warning);
        QTest::qWait(200);
        QCOMPARE(m_ends, 0);
        QVERIFY(m_window->isVisible());
    }

    // The disk fills up during the conversion: reported, never taken for
    // the end of a finished conversion.
    void writeFailsMidway() {
        openIdle();
        const QString path = m_work->filePath(QStringLiteral("partial.wav"));
        text1()->setText(path);
        {
            // The limit lives only until the message arrives, so later checks and cleanup write
            // freely.
            const FileSizeLimit limit(64 * 1024);
            click(QStringLiteral("Label2(0)"));
            QTRY_COMPARE(m_dialogs.messages.size(), 1);
        }
        QVERIFY2(m_dialogs.messages[0].text.startsWith(QStringLiteral("无法转换到 %1：").arg(path)),
                 qPrintable(m_dialogs.messages[0].text));
        // A maximum above the default 100 would… rather, a maximum above 30 shows the frame count
        // had been set, so the write failed during conversion, not before it.
        QVERIFY(sder()->maximum() > 30); // it had started
        QTest::qWait(200);
        QCOMPARE(m_ends, 0);
        QVERIFY(m_window->isVisible());
    }

    void endButtonEndsAtOnce() {
        openIdle();
        // Label2(1) is "结束"; the end is counted at once, with no waiting.
        click(QStringLiteral("Label2(1)"));
        QCOMPARE(m_ends, 1);
    }

    // Back to the main window: this window goes, the main window shows, and
    // the tips window with it only for NoTipsAtStart 0.
    void returnToMainWindow_data() {
        QTest::addColumn<int>("noTips");
        QTest::addColumn<bool>("tipsShown");
        QTest::newRow("tips") << 0 << true;
        QTest::newRow("no tips") << 1 << false;
        QTest::newRow("other value") << 2 << false;
    }
    void returnToMainWindow() {
        QFETCH(int, noTips);
        QFETCH(bool, tipsShown);
        m_state.NoTipsAtStart = noTips;
        // Frameless like the real main window, so its frame geometry is what gets centred.
        m_main->setWindowFlag(Qt::FramelessWindowHint); // as the main window is
        m_main->setGeometry(100, 100, 493, 236);
        openIdle();
        // The main window stays hidden while the conversion window is open.
        QVERIFY(!m_main->isVisible());

        click(QStringLiteral("Label2(2)"));
        QVERIFY(m_main->isVisible());
        // Centred, as a normal start shows it.
        QCOMPARE(m_main->frameGeometry().center(),
                 QGuiApplication::primaryScreen()->availableGeometry().center());
        QVERIFY(!m_window->isVisible());
        // Returning also stops the watch, so the window no longer acts on its own.
        QVERIFY(!m_window->controller().isWatching());
        QCOMPARE(m_tips->isVisible(), tipsShown);
        QTest::qWait(200);
        QCOMPARE(m_ends, 0);
    }

    // A long source path keeps its file name in sight, cut in the middle;
    // the label keeps the whole path, which its tooltip shows.
    void longSourcePathKeepsItsFileName() {
        const QString deep = m_work->filePath(
            QStringLiteral("一个很长的文件夹名字/another rather long folder name/and one more"));
        QVERIFY(QDir().mkpath(deep));
        const QString source = deep + QStringLiteral("/最后的歌 final.mp3");
        QVERIFY(QFile::copy(m_song, source));
        writeFile(deep + QStringLiteral("/最后的歌 finalWav"), ""); // idle: target exists
        m_state.CommandArg = source;
        open();
        // Label1 must be an ElidingLabel: text() keeps the whole path while shownText() is what
        // fits.
        auto* field = qobject_cast<ElidingLabel*>(label(QStringLiteral("Label1")));
        QVERIFY(field);
        QCOMPARE(field->text(), source);
        QCOMPARE(field->toolTip(), source);
        const QString shown = field->shownText();
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("/最后的歌 final.mp3")), qPrintable(shown));
        // Starting with the first four characters of the work path and ending with the file name
        // shows the cut falls in the middle.
        QVERIFY(shown.startsWith(m_work->path().left(4)));
        QVERIFY(field->fontMetrics().horizontalAdvance(shown) <= field->contentsRect().width());
    }

    void hoverColours() {
        openIdle();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(colour(i), Teal);

        QTest::mouseMove(button(1));
        QCOMPARE(colour(1), Red);
        QCOMPARE(colour(0), Teal);
        QTest::mouseMove(button(2));
        QCOMPARE(colour(2), Red);
        // A label turns back to teal only when the pointer crosses the window's background, not
        // when it moves to another label.
        QCOMPARE(colour(1), Red); // stays red until the background is crossed
        // Over another control the colours stay.
        QTest::mouseMove(sder());
        QCOMPARE(colour(2), Red);
        // (200,108) is background, clear of every control, so all three labels reset.
        QTest::mouseMove(m_window.get(), QPoint(200, 108));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(colour(i), Teal);
    }

    // The background is the window's drag surface; its text boxes are not.
    void dragsByBackground() {
        openIdle();
        const QPoint start = m_window->pos();
        QTest::mousePress(text1(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(text1(), Qt::LeftButton, {}, QPoint(5, 5));
        // A press on the text box does not begin a drag.
        QCOMPARE(dragState().Dragging, 0);

        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(200, 108));
        QCOMPARE(dragState().Dragging, 1);
        // A move with the left button held, 30 right and 10 up of the press point, moves the
        // window by the same offset.
        pointer::sendTo(m_window.get(), QEvent::MouseMove, QPointF(230, 98), Qt::NoButton,
                        Qt::LeftButton);
        QCOMPARE(m_window->pos(), start + QPoint(30, -10));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(200, 108));
        QCOMPARE(dragState().Dragging, 0);
    }

    void layout() {
        openIdle();

        QCOMPARE(m_window->objectName(), QStringLiteral("Towav"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("转换到 Wav"));
        // Sizes and places are given in twips and converted by twipsRect/twipsPoint, so these
        // compare in pixels.
        QCOMPARE(m_window->size(), twipsRect(0, 0, 7065, 1740).size());
        QCOMPARE(m_window->windowType(), Qt::Window);
        QVERIFY(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_window->windowIcon().cacheKey(), m_main->windowIcon().cacheKey());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A tolerance of one pixel allows for odd differences between window and screen sizes when
        // halved.
        QVERIFY(qAbs(m_window->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(m_window->geometry().center().y() - screen.center().y()) <= 1);

        const struct {
            const char* name;
            QRect rect;
        } places[] = {
            {"Label1", twipsRect(825, 210, 5025, 210)},
            {"Text1", twipsRect(825, 585, 4995, 165)},
            {"Sder", twipsRect(285, 1005, 6570, 195)},
            {"Label4", twipsRect(6135, 180, 705, 705)},
        };
        for (const auto& p : places)
            QCOMPARE(child(QString::fromLatin1(p.name))->geometry(), p.rect);

        const struct {
            const char* text;
            QPoint at;
        } buttons[] = {{"开始", twipsPoint(5505, 1395)},
                       {"结束", twipsPoint(6240, 1395)},
                       {"返回到主界面", twipsPoint(3900, 1410)}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(button(i)->text(), QString::fromUtf8(buttons[i].text));
            QCOMPARE(button(i)->pos(), buttons[i].at);
            // Each button label is exactly as large as its text needs.
            QCOMPARE(button(i)->size(), button(i)->sizeHint());
            QCOMPARE(button(i)->font().family(), QStringLiteral("Noto Serif CJK SC"));
            // QFontInfo gives the font actually resolved, so this fails if the family is asked for
            // but not installed.
            QCOMPARE(QFontInfo(button(i)->font()).family(), QStringLiteral("Noto Serif CJK SC"));
            QVERIFY(m_window->rect().contains(button(i)->geometry()));
        }
        QCOMPARE(sder()->minimum(), 0);
        QCOMPARE(sder()->maximum(), 100);
        QCOMPARE(sder()->value(), 0);
        // The watch runs even while the window is idle, before any start.
        QVERIFY(m_window->controller().isWatching()); // Timer1 runs from the start
        QVERIFY(!text1()->hasFrame());
        QVERIFY(!text1()->isReadOnly());
    }

    void makerSite() {
        openIdle();
        auto* spot = child(QStringLiteral("Label4"));
        QVERIFY(!spot->toolTip().isEmpty());
        QCOMPARE(spot->accessibleName(), spot->toolTip());
        QCOMPARE(spot->cursor().shape(), Qt::PointingHandCursor);
        click(QStringLiteral("Label4"));
        // One click opens exactly the maker's web address through the recorded opener.
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(makerInfo().webAddress)});
    }

    // The background is our picture: white fields under the source and
    // target boxes, the teal emblem under the maker's spot.
    void background() {
        openIdle();
        // Label1 and Text1 are hidden so the grab shows the picture beneath them.
        child(QStringLiteral("Label1"))->hide();
        text1()->hide();
        const QImage shot = m_window->grab().toImage();
        QCOMPARE(shot.pixelColor(200, 20), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(200, 44), QColor(Qt::white));
        const QColor emblem = shot.pixelColor(420, 45);
        QVERIFY2(emblem.green() > emblem.red() + 40, qPrintable(emblem.name()));
    }

    // At twice the density the picture is drawn afresh, not enlarged.
    void backgroundSharpAtDensity2() {
        openIdle();
        // Rendering at device pixel ratio 2 draws the picture at 940×232 device pixels. Resetting
        // the ratio to 1 makes copy() below take device pixels.
        QImage shot(m_window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        shot.setDevicePixelRatio(2);
        m_window->render(&shot);
        shot.setDevicePixelRatio(1);

        // The same SVG rendered directly at twice 470×116, to compare against.
        QImage direct(QSize(470, 116) * 2, QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::transparent);
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/art/towav.svg")).render(&painter, QRectF(0, 0, 940, 232));
        painter.end();
        // The emblem, where no control paints.
        const QRect emblem(822, 28, 86, 86);
        // Compared as RGB32 so alpha differences in the transparent fill do not count.
        QCOMPARE(shot.copy(emblem).convertToFormat(QImage::Format_RGB32),
                 direct.copy(emblem).convertToFormat(QImage::Format_RGB32));
    }

private:
    // The target exists already, so the window opens without converting.
    void openIdle() {
        // An empty songWav already exists, so the window opens showing the exists message and
        // converts nothing. The message is cleared so each test counts only its own.
        const QString source = copyToWork(QStringLiteral("song.mp3"), QStringLiteral("song.mp3"));
        writeFile(m_work->filePath(QStringLiteral("songWav")), "");
        m_state.CommandArg = source;
        open();
        QCOMPARE(m_dialogs.messages.size(), 1);
        m_dialogs.messages.clear();
    }

    void open() {
        m_window = std::make_unique<ConversionWindow>(silentDecoder(), m_state, m_main.get(),
                                                      m_tips.get());
        m_window->show();
        // Waits for the window to be exposed, so geometry, hover and grab reflect a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QWidget* child(const QString& name) const {
        auto* w = m_window->findChild<QWidget*>(name);
        // A missing control stops the whole run at once, naming it, instead of failing later on a
        // null pointer.
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLabel* label(const QString& name) const { return qobject_cast<QLabel*>(child(name)); }
    QLabel* button(int i) const { return label(QStringLiteral("Label2(%1)").arg(i)); }
    QLineEdit* text1() const { return qobject_cast<QLineEdit*>(child(QStringLiteral("Text1"))); }
    QProgressBar* sder() const {
        return qobject_cast<QProgressBar*>(child(QStringLiteral("Sder")));
    }
    // The button label's text colour, which hover changes.
    QColor colour(int i) const { return button(i)->palette().color(QPalette::WindowText); }
    void click(const QString& name) { QTest::mouseClick(child(name), Qt::LeftButton); }

    // 100 is the bar's maximum before any start (see layout); a start would set it to the frame
    // count. The value is read again after 200 ms to catch a late start.
    void expectNothingStarted() {
        QCOMPARE(sder()->maximum(), 100);
        QCOMPARE(sder()->value(), 0);
        QTest::qWait(200);
        QCOMPARE(m_ends, 0);
        QCOMPARE(sder()->value(), 0);
    }

    // Same channels, rate and sample count as ffmpeg's decode, with each sample within 1 of it.
    void expectSameAsFfmpeg(const QString& mp3, const QString& wav) {
        const testmedia::Wav written = testmedia::readWav(wav);
        QVERIFY2(written.valid, qPrintable(wav));
        int channels = 0;
        int rate = 0;
        const std::vector<int16_t> expected = testmedia::ffmpegDecode(mp3, &channels, &rate);
        QVERIFY(!expected.empty());
        QCOMPARE(written.channels, channels);
        QCOMPARE(written.rate, rate);
        QCOMPARE(written.samples.size(), expected.size());
        QVERIFY(testmedia::maxDifference(written.samples, expected) <= 1);
    }

    // Copies a generated fixture under a new name in the work folder; a failed copy stops the run.
    QString copyToWork(const QString& fixture, const QString& name) {
        const QString to = m_work->filePath(name);
        if (!QFile::copy(m_media.filePath(fixture), to))
            qFatal("cannot copy %s", qPrintable(fixture));
        return to;
    }

    QTemporaryDir m_media;
    QString m_song;
    QString m_short;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<TipsWindow> m_tips;
    ProgramState m_state;
    std::unique_ptr<ConversionWindow> m_window;
    testsupport::ScriptedDialogs m_dialogs;
    testsupport::RecordingOpener m_opener;
    // Declared after m_dialogs and m_opener, so those are built before the objects that take them.
    testsupport::StandIn<UserDialogs> m_dialogsIn{userDialogs(), m_dialogs};
    testsupport::StandIn<UrlOpener> m_openerIn{urlOpener(), m_opener};
    // Raised by the end handler set in initTestCase and reset to 0 before every test.
    int m_ends = 0;
};

// moc output for the Q_OBJECT class defined in this .cpp must be included here.
QTEST_MAIN(ConversionWindowTest)
#include "ConversionWindowTest.moc"
