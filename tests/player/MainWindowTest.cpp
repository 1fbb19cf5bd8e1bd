/*
 * Exercises the player's main window with the real decoder behind it on a fake sound output. It
 * checks the window's twip geometry, its visible controls, the hidden command buttons with their
 * captions and enabled flags, and the starting values of the boxes, labels and slider. It also
 * covers the watch timer, the frame boxes that set a segment, and the slider's painted selection.
 * initTestCase makes one 3-second MP3 in a temporary directory for the whole run. For each test,
 * init builds a fresh WindowFixture and cleanup tears it down and clears the end-program handler.
 * Commands are driven by clicking the hidden buttons or by pressing the mouse on the slider, and
 * results are read back as the flags string from playertest::flags.
 */
#include "MainWindow.h"
#include "Decoder.h"
#include "EndProgram.h"
#include "FakeSoundOutput.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "ProgramState.h"
#include "SelectionSlider.h"
#include "StreamFactsFormat.h"
#include "TestMedia.h"
#include "TipsWindow.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace belvor;
using playertest::flags;
using playertest::typeInto;
using Label = PlayerControls::Label;

// The main window's controls, their start state, and the commands' enabled
// flags as the commands move them, with the real decoder behind them on a
// fake sound device.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void controlPlaces_data();
    void controlPlaces();
    void hiddenCommands_data();
    void hiddenCommands();
    void startState();
    void firstWatchTickSwitchesItselfOff();
    void flagsAfterCommands_data();
    void flagsAfterCommands();
    void hiddenControlsOnlyShowTheState();
    void exitEndsTheProgram();
    void segmentDisplay_data();
    void segmentDisplay();
    void sliderMarksTheSegment();

private:
    void runStep(const QString& step);

    // Holds the song and every file the convert step writes, until the test case ends.
    QTemporaryDir m_dir;
    QString m_song;
    // Rebuilt by init() and torn down by cleanup() for each test, so no state carries over from
    // one test to the next.
    playertest::WindowFixture m_player;
};

void MainWindowTest::initTestCase() {
    // Standard paths point at test locations, so the window never reads or writes the user's real
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_song = m_dir.filePath("Song.mp3");
    QVERIFY(testmedia::makeMp3(m_song, 3.0, {"-b", "128"}));
}

void MainWindowTest::init() {
    // Leaves the watch timer's first tick still to come; firstWatchTickSwitchesItselfOff waits for
    // it, and the flag rows expect the state it leaves behind.
    m_player.setUp(playertest::WindowFixture::FirstTick::Pending);
    // One hundred frames per jump, matching the forward and back captions checked in
    // hiddenCommands.
    m_player.state.JumpFrames = 100;
}

void MainWindowTest::cleanup() {
    m_player.tearDown();
    setEndProgramHandler({});
}

void MainWindowTest::window() {
    QCOMPARE(m_player.window->objectName(), QString("Belvor"));
    // twipsRect converts twips to pixels; equal minimum and maximum sizes mean the window cannot
    // be resized.
    QCOMPARE(m_player.window->size(), twipsRect(0, 0, 7395, 3540).size());
    QCOMPARE(m_player.window->minimumSize(), m_player.window->maximumSize());
    QVERIFY(m_player.window->windowFlags() & Qt::FramelessWindowHint);
    // A plain window, not a tool window: it keeps its taskbar button.
    QCOMPARE(m_player.window->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QCOMPARE(m_player.window->windowTitle(), QString("Osmarin Belvor V1.01"));
    // The decoder is a child object named MP, and it is the same object that decoder() returns.
    QCOMPARE(m_player.window->findChild<QObject*>("MP"),
             static_cast<QObject*>(&m_player.window->decoder()));
}

void MainWindowTest::controlPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("autoSize"); // only the top-left corner is fixed
    QTest::addColumn<QString>("toolTip");

    // For an autoSize control only the top-left corner is compared, because its size follows its
    // text; the others must match the whole rectangle.
    QTest::newRow("MName") << "MName" << twipsRect(1620, 525, 2010, 180) << true << "";
    QTest::newRow("ShDao") << "ShDao" << twipsRect(1620, 765, 2010, 180) << true << "";
    QTest::newRow("Zheng") << "Zheng" << twipsRect(1620, 1035, 2010, 180) << true << "";
    QTest::newRow("Caiyin") << "Caiyin" << twipsRect(1620, 1260, 2010, 180) << true << "";
    QTest::newRow("BitS") << "BitS" << twipsRect(1620, 1515, 2010, 180) << true << "";
    QTest::newRow("Text1") << "Text1" << twipsRect(5070, 705, 885, 180) << false << "起始帧";
    QTest::newRow("Text2") << "Text2" << twipsRect(5055, 975, 915, 180) << false << "结束帧";
    QTest::newRow("DangQian(0)") << "DangQian(0)" << twipsRect(1305, 2115, 960, 195) << true << "";
    QTest::newRow("DangQian(1)") << "DangQian(1)" << twipsRect(2490, 2115, 780, 195) << true << "";
    QTest::newRow("jieduan(0)") << "jieduan(0)" << twipsRect(4710, 2115, 960, 225) << false << "";
    QTest::newRow("jieduan(1)") << "jieduan(1)" << twipsRect(5910, 2115, 960, 225) << false << "";
    QTest::newRow("Sder") << "Sder" << twipsRect(420, 2415, 6765, 285) << false
                          << "拖放滑动块可快进或回退";
    QTest::newRow("Label2") << "Label2" << twipsRect(4275, 2790, 2940, 180) << true << "";
}

void MainWindowTest::controlPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(bool, autoSize);
    QFETCH(QString, toolTip);
    auto* control = m_player.window->findChild<QWidget*>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    if (autoSize)
        QCOMPARE(control->pos(), place.topLeft());
    else
        QCOMPARE(control->geometry(), place);
    if (!toolTip.isEmpty())
        QCOMPARE(control->toolTip(), toolTip);
}

void MainWindowTest::hiddenCommands_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    // Before any file is loaded, only exit, open, forward and back are enabled, which is the
    // 000101011 of the flag rows.
    QTest::newRow("play") << 0 << "播放键" << false;
    QTest::newRow("pause") << 1 << "暂停" << false;
    QTest::newRow("stop") << 2 << "停止" << false;
    QTest::newRow("exit") << 3 << "退出" << true;
    QTest::newRow("convert") << 4 << "转换到WAV文件" << false;
    QTest::newRow("open") << 5 << "打开" << true;
    QTest::newRow("preview") << 6 << "试听" << false;
    QTest::newRow("forward") << 7 << "前进100帧" << true;
    QTest::newRow("back") << 8 << "倒退100帧" << true;
}

void MainWindowTest::hiddenCommands() {
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    auto* button = m_player.window->findChild<QPushButton*>(QString("Command1(%1)").arg(index));
    QVERIFY(button);
    // The button found by name must be the one that commandButton maps to this index, so the names
    // and the command order cannot drift apart.
    QCOMPARE(button, m_player.window->commandButton(playerCommandAt(index)));
    QVERIFY(!button->isVisible());
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->isEnabled(), enabled);
    // The controller's flag must agree with the button's own enabled state.
    QCOMPARE(m_player.window->commandEnabled(playerCommandAt(index)), enabled);
}

void MainWindowTest::startState() {
    auto* playSong = m_player.window->findChild<QLabel*>("PlaySong");
    auto* yin = m_player.window->findChild<QLabel*>("Yin");
    QVERIFY(playSong && yin);
    // Both labels are hidden; Yin starts out holding a single double-quote character.
    QVERIFY(!playSong->isVisible() && !yin->isVisible());
    QCOMPARE(playSong->text(), QString());
    QCOMPARE(yin->text(), QString("\""));

    // Both frame boxes start at 0, frameless and centred, on a white base.
    for (auto* box : {m_player.window->startFrameBox(), m_player.window->endFrameBox()}) {
        QCOMPARE(box->text(), QString("0"));
        QVERIFY(!box->hasFrame());
        QCOMPARE(box->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
    }
    for (const char* name : {"MName", "ShDao", "Zheng", "Caiyin", "BitS"}) {
        auto* label = m_player.window->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), QString());
        // The information labels start empty, with teal text (0, 128, 128) and no filled
        // background.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 128, 128));
        QVERIFY(!label->autoFillBackground());
    }
    SelectionSlider* sder = m_player.window->slider();
    QCOMPARE(sder->objectName(), QString("Sder"));
    QCOMPARE(sder->minimum(), 0);
    // The 0..500 range is what sliderMarksTheSegment turns into quarters of the width.
    QCOMPARE(sder->maximum(), 500);
    QCOMPARE(sder->value(), 0);
    QCOMPARE(sder->singleStep(), 1);
    QCOMPARE(sder->pageStep(), 5);
    QCOMPARE(sder->tickPosition(), QSlider::NoTicks);
    QVERIFY(sder->isEnabled());
}

void MainWindowTest::firstWatchTickSwitchesItselfOff() {
    QTimer* timer = m_player.window->watchTimer();
    QCOMPARE(timer->objectName(), QString("Timer1"));
    QCOMPARE(timer->interval(), 50);
    QVERIFY(timer->isActive());
    // 0 > 0 - 30: the first tick stops the idle decoder and the watch.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 1000);
    // After that tick the flags are the same as in the "window opens" row.
    QCOMPARE(flags(*m_player.window), QString("000101011|1"));
}

// Steps: a command name runs that command through its hidden button's
// click(); "down"/"up" press and release the mouse on the slider; "cancel"
// cancels the open dialog.
void MainWindowTest::runStep(const QString& step) {
    // The order matches the indexes that playerCommandAt maps, 0 to 8, which is also the order of
    // hiddenCommands_data.
    static const QStringList commands{"play", "pause",   "stop",    "exit", "convert",
                                      "open", "preview", "forward", "back"};
    SelectionSlider* sder = m_player.window->slider();
    // Press and release both hit the slider's centre, away from its ends.
    const QPoint middle = sder->rect().center();
    if (step == "open") {
        // The answer is queued before the click, so the open dialog returns the song.
        m_player.dialogs.openAnswers = {m_song};
    } else if (step == "convert") {
        // Each convert asks for a file name; numbering it by the count of inputs asked so far
        // gives every call a new file in m_dir.
        m_player.dialogs.inputAnswers = {
            m_dir.filePath(QString("flags-%1").arg(m_player.dialogs.inputs.size()))};
    } else if (step == "down") {
        QTest::mousePress(sder, Qt::LeftButton, {}, middle);
        return;
    } else if (step == "up") {
        QTest::mouseRelease(sder, Qt::LeftButton, {}, middle);
        return;
    } else if (step == "cancel") {
        // Runs Open directly without queuing an answer, which these rows treat as a cancelled
        // dialog.
        m_player.window->runCommand(PlayerCommand::Open);
        return;
    }
    const int index = commands.indexOf(step);
    // An unknown step name fails the row and prints the name.
    QVERIFY2(index >= 0, qPrintable(step));
    // The hidden buttons are pressed the way the image buttons use them.
    QVERIFY(m_player.window->commandEnabled(playerCommandAt(index)));
    m_player.window->commandButton(playerCommandAt(index))->click();
}

void MainWindowTest::flagsAfterCommands_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected"); // Command1(0..8) | Sder

    // One digit per button Command1(0..8), then the slider: after "open", 111101011|1 enables
    // play, pause and stop; after "stop", 101111111|0 disables pause, enables convert and preview,
    // and disables the slider.
    QTest::newRow("window opens") << QStringList{} << "000101011|1";
    QTest::newRow("open cancelled") << QStringList{"cancel"} << "000101011|1";
    QTest::newRow("open") << QStringList{"open"} << "111101011|1";
    QTest::newRow("open, cancelled open") << QStringList{"open", "cancel"} << "111101011|1";
    QTest::newRow("pause") << QStringList{"open", "pause"} << "011101011|1";
    QTest::newRow("pause, resume") << QStringList{"open", "pause", "pause"} << "111101011|1";
    QTest::newRow("stop") << QStringList{"open", "stop"} << "101111111|0";
    QTest::newRow("stop while paused") << QStringList{"open", "pause", "stop"} << "101111111|0";
    QTest::newRow("play after stop") << QStringList{"open", "stop", "play"} << "111101011|1";
    QTest::newRow("play while playing") << QStringList{"open", "play"} << "111101011|1";
    QTest::newRow("preview") << QStringList{"open", "stop", "preview"} << "101111111|0";
    QTest::newRow("convert") << QStringList{"open", "stop", "convert"} << "101111111|0";
    QTest::newRow("jumps") << QStringList{"open", "forward", "back"} << "111101011|1";
    QTest::newRow("jumps before a file") << QStringList{"forward", "back"} << "000101011|1";
    QTest::newRow("slider held") << QStringList{"open", "down"} << "011101011|1";
    QTest::newRow("slider released") << QStringList{"open", "down", "up"} << "111101011|1";
    // The hidden pause button is disabled: the slider's press does nothing.
    QTest::newRow("slider before a file") << QStringList{"down"} << "000101011|1";
    QTest::newRow("slider click before a file") << QStringList{"down", "up"} << "000101011|1";
    QTest::newRow("slider after pause") << QStringList{"open", "pause", "down"} << "111101011|1";
}

void MainWindowTest::flagsAfterCommands() {
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    for (const QString& step : steps) {
        runStep(step);
        // A failed QVERIFY inside runStep returns only from runStep, so the loop stops here rather
        // than running later steps on a broken state.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(flags(*m_player.window), expected);
    // The song must be set in both the controller and the label exactly when an open step ran; a
    // cancelled open leaves them as they were.
    const QString song = steps.contains("open") ? m_song : QString();
    QCOMPARE(m_player.window->controller().playSong(), song);
    QCOMPARE(m_player.window->playSongLabel()->text(), song);
}

// The player's state lives in the controller: a hidden control changed from
// outside changes nothing, and the next change of the state shows again.
void MainWindowTest::hiddenControlsOnlyShowTheState() {
    QPushButton* play = m_player.window->commandButton(PlayerCommand::Play);
    // Enabling the button directly does not change the controller's flag, and the click then
    // starts nothing on the fake output.
    play->setEnabled(true);
    QVERIFY(!m_player.window->commandEnabled(PlayerCommand::Play));
    play->click();
    QCOMPARE(m_player.fake->startCount(), 0); // nothing played
    m_player.window->playSongLabel()->setText(m_song);
    // Text written into the label does not flow back into the controller.
    QCOMPARE(m_player.window->controller().playSong(), QString());

    // Changes made through the controller are pushed out to the buttons.
    m_player.window->controller().setCommandEnabled(PlayerCommand::Play, false);
    QVERIFY(!play->isEnabled());
    m_player.window->controller().setCommandEnabled(PlayerCommand::Pause, true);
    QVERIFY(m_player.window->commandButton(PlayerCommand::Pause)->isEnabled());
    // A real open rewrites the label from the controller's state.
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, m_song);
    QCOMPARE(m_player.window->playSongLabel()->text(), m_song);
}

void MainWindowTest::exitEndsTheProgram() {
    int ends = 0;
    // The handler takes the place of ending the process and counts the calls; exit must call it
    // exactly once.
    setEndProgramHandler([&ends] { ++ends; });
    m_player.window->commandButton(PlayerCommand::Exit)->click();
    QCOMPARE(ends, 1);
}

void MainWindowTest::segmentDisplay_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("frames");  // jieduan(0)
    QTest::addColumn<QString>("seconds"); // jieduan(1)
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");

    // The end is typed first, then the start, after a segment of 10..20
    // frames: what a bad text leaves alone keeps the last good values.
    QTest::newRow("whole frames") << "50"
                                  << "150"
                                  << "100"
                                  << "2.61" << 50 << 100;
    // Worked numbers: 100 − 1.5 = 98.5 frames × 26.12 ms gives 2.57 s; the selection rounds 1.5 to
    // 2, so it runs 2..100 with length 98.
    QTest::newRow("half a frame") << "1.5"
                                  << "100"
                                  << "98.5"
                                  << "2.57" << 2 << 98;
    // 2.5 rounds to even, which is 2, so the selection runs 0..2 while the label still shows 2.5
    // frames.
    QTest::newRow("half rounds to even") << "0"
                                         << "2.5"
                                         << "2.5"
                                         << "0.07" << 0 << 2;
    QTest::newRow("end before start") << "200"
                                      << "100"
                                      << "-100"
                                      << "-2.61" << 200 << -100;
    // abc leaves the start at 10, so the segment is 10..100: 90 frames × 26.12 ms gives 2.35 s.
    QTest::newRow("start no number") << "abc"
                                     << "100"
                                     << "90"
                                     << "2.35" << 10 << 90;
    QTest::newRow("end no number") << "7"
                                   << "x"
                                   << "10"
                                   << "0.26" << 7 << 10;
    QTest::newRow("end empty") << "7"
                               << ""
                               << "10"
                               << "0.26" << 7 << 10;
    // A difference of typed decimals shows the decimals needed.
    QTest::newRow("decimals without noise") << "0.1"
                                            << "0.3"
                                            << "0.2"
                                            << "0.01" << 0 << 0;
    // Typing passes "1e1" (10) on the way: the selection keeps 10..100.
    QTest::newRow("start huge") << "1e12"
                                << "100"
                                << "-999999999900"
                                << "-26122449872.27" << 10 << 90;
}

void MainWindowTest::segmentDisplay() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, frames);
    QFETCH(QString, seconds);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    // A file at 44.1 kHz gives the decoder its 26.12 ms per frame.
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, m_song);
    typeInto(m_player.window->startFrameBox(), "10");
    typeInto(m_player.window->endFrameBox(), "20");
    // 20 − 10 gives the 10-frame starting segment that every row begins from.
    QCOMPARE(m_player.window->label(Label::SegmentFrames)->text(), QString("10"));

    typeInto(m_player.window->endFrameBox(), end);
    // Each edit of a frame box leaves that box's tip in the tips window.
    QCOMPARE(m_player.window->tipsWindow().tip(), QString("设置结束帧。"));
    typeInto(m_player.window->startFrameBox(), start);
    QCOMPARE(m_player.window->tipsWindow().tip(), QString("设置起始帧。"));

    QCOMPARE(m_player.window->label(Label::SegmentFrames)->text(), frames);
    QCOMPARE(m_player.window->label(Label::SegmentSeconds)->text(), seconds);
    QCOMPARE(m_player.window->slider()->selStart(), selStart);
    QCOMPARE(m_player.window->slider()->selLength(), selLength);
}

// Columns of the slider's picture that show its selection colour.
static QList<int> markedColumns(SelectionSlider* slider) {
    // grab() renders the slider as it is now painted; a column counts as marked if any pixel from
    // two below the middle down to the bottom has the exact highlight colour.
    const QImage image = slider->grab().toImage();
    const QColor mark = slider->palette().color(QPalette::Highlight);
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = image.height() / 2 + 2; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == mark) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

void MainWindowTest::sliderMarksTheSegment() {
    SelectionSlider* sder = m_player.window->slider();
    QVERIFY(markedColumns(sder).isEmpty()); // 0..0: nothing to mark
    typeInto(m_player.window->endFrameBox(), "375");
    typeInto(m_player.window->startFrameBox(), "125");
    QCOMPARE(sder->selStart(), 125);
    QCOMPARE(sder->selLength(), 250);
    // A quarter to three quarters of the track (range 0..500).
    const QList<int> marked = markedColumns(sder);
    QVERIFY(!marked.isEmpty());
    const int width = sder->width();
    // 125/500 is a quarter and 375/500 three quarters of the width; each end may be up to 8 pixels
    // off.
    QVERIFY2(qAbs(marked.first() - width / 4) <= 8, qPrintable(QString::number(marked.first())));
    QVERIFY2(qAbs(marked.last() - width * 3 / 4) <= 8, qPrintable(QString::number(marked.last())));
    // A reversed segment is not marked.
    typeInto(m_player.window->startFrameBox(), "400");
    QCOMPARE(sder->selLength(), -25);
    QVERIFY(markedColumns(sder).isEmpty());
}

// Needs a full QApplication, because the window and its widgets are created and painted.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
