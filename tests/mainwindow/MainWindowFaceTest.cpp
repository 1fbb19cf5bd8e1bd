/*
 * Drives the real MainWindow with synthetic pointer presses, moves and releases, and checks the
 * results through child widgets found by object name, through the face's image pairs and through
 * the tips window's text. init builds a fresh window for each test on a Decoder with a
 * FakeSoundOutput and attaches a MainWindowFace whose Actions append strings to m_calls.
 * commandEnabled, writeTip and showTips still reach the window, so enabling a command through the
 * controller changes what a press records. Most checks come as a _data table paired with a slot
 * that replays one row. cleanup destroys the window and clears the end-program handler, so nothing
 * carries into the next test.
 */
#include "MainWindowFace.h"
#include "Decoder.h"
#include "ElidingLabel.h"
#include "EndProgram.h"
#include "FakeSoundOutput.h"
#include "HotSpot.h"
#include "ImagePair.h"
#include "MainWindow.h"
#include "MakerInfo.h"
#include "PlayerController.h"
#include "Pointer.h"
#include "ProgramState.h"
#include "TipsWindow.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QtTest>

#include <memory>

using namespace belvor;

// The skinned face on the real main window: where every picture and hot spot
// lies, what each surface writes into the tips window, and what a press and
// release of each button does. The program's actions are recorded instead of
// run, so that no dialog or side window opens.
class MainWindowFaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void places_data();
    void places();
    void upPictureLiesOnTop();
    void hoverTexts_data();
    void hoverTexts();
    void jumpTextFollowsTheSetting();
    void factLabelsWriteNothing();
    void longFileNameEndsAtThePanel_data();
    void longFileNameEndsAtThePanel();
    void backgroundKeepsItsMovesWhileHeld();
    void pressAndRelease_data();
    void pressAndRelease();
    void movesWhileHeldStayWithThePressedButton();
    void previewButton_data();
    void previewButton();
    void showTipsSpotPlacesTheTipsWindow();
    void minimizeSpot();
    void closeSpotEndsTheProgram();
    void titleStripDragsTheWindow();
    void skinIsCrispAtTwiceTheDensity();
    void iconRenders();

private:
    QWidget* child(const QString& name) const;
    MainWindowFace::Actions recordingActions();

    // The jumpFrames action reads JumpFrames from here on every call, so a test can change it
    // after init and the next hover text shows the new value.
    ProgramState m_state;
    std::unique_ptr<MainWindow> m_window;
    // Points at the face built in init on that test's window; it is used only between init and
    // cleanup.
    MainWindowFace* m_face = nullptr;
    // Recorded actions in order, such as "run 7", "settings", "links" or "sites"; cleared in init.
    QStringList m_calls;
};

void MainWindowFaceTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

MainWindowFace::Actions MainWindowFaceTest::recordingActions() {
    MainWindowFace::Actions actions;
    actions.commandEnabled = [this](PlayerCommand c) { return m_window->commandEnabled(c); };
    actions.runCommand = [this](PlayerCommand c) {
        // commandIndex turns the command into the number the tables expect, so pressing the open
        // picture records "run 5".
        m_calls << QStringLiteral("run %1").arg(commandIndex(c));
    };
    actions.showSettings = [this] { m_calls << QStringLiteral("settings"); };
    actions.showLinksPanel = [this] { m_calls << QStringLiteral("links"); };
    actions.showSiteList = [this] { m_calls << QStringLiteral("sites"); };
    actions.jumpFrames = [this] { return m_state.JumpFrames; };
    // Routed as the program routes them.
    actions.writeTip = [this](const QString& text) { m_window->writeTip(text); };
    // Goes to the window's Showts, which places and shows the tips window.
    actions.showTips = [this] { m_window->Showts(); };
    return actions;
}

void MainWindowFaceTest::init() {
    // A fresh state per test, so a JumpFrames set in one test cannot leak into another.
    m_state = {};
    m_calls.clear();
    m_window = std::make_unique<MainWindow>(
        std::make_unique<Decoder>(std::make_unique<FakeSoundOutput>()), m_state);
    m_face = new MainWindowFace(m_window.get(), recordingActions());
    // The fixed position 300, 200 is what the tips-window and drag tests derive their expected
    // positions from.
    m_window->move(300, 200);
    m_window->show();
    // Pointer events are only delivered once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// A file name too long for the facts panel ends in an ellipsis at the panel's
// inner edge (250 px), not over the conversion panel; the label keeps the
// whole name, which its tooltip shows. A short name shows whole.
void MainWindowFaceTest::longFileNameEndsAtThePanel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("SONG.MP3") << false;
    QTest::newRow("long") << QStringLiteral("一首名字很长很长的歌 - A VERY LONG TITLE INDEED.MP3")
                          << true;
}

void MainWindowFaceTest::longFileNameEndsAtThePanel() {
    QFETCH(QString, name);
    QFETCH(bool, cut);
    PlayerControls& controls = *m_window;
    // The name is set through the PlayerControls interface the window implements, which is how the
    // program fills the facts panel.
    controls.setLabelText(PlayerControls::Label::FileName, name);
    auto* label = qobject_cast<ElidingLabel*>(child(QStringLiteral("MName")));
    QVERIFY(label);
    QCOMPARE(label->text(), name);
    QCOMPARE(label->toolTip(), name);
    // The label's right edge must stay inside the panel, left of 250 px.
    QVERIFY(label->geometry().right() < 250);
    QCOMPARE(label->shownText() != name, cut);
    // A cut name ends in U+2026, the ellipsis; a whole name does not.
    QCOMPARE(label->shownText().endsWith(QChar(0x2026)), cut);
    if (!cut)
        QCOMPARE(label->width(), label->sizeHint().width());
}

void MainWindowFaceTest::cleanup() {
    // Destroying the window here keeps windows from piling up across tests. Clearing the handler
    // drops the lambda from closeSpotEndsTheProgram, which holds a reference to one of that test's
    // locals.
    m_window.reset();
    setEndProgramHandler({});
}

QWidget* MainWindowFaceTest::child(const QString& name) const {
    // A miss logs the name before returning null, so the QVERIFY that follows points at the
    // control that was not found.
    auto* widget = m_window->findChild<QWidget*>(name);
    if (!widget)
        qWarning("no control %s", qPrintable(name));
    return widget;
}

void MainWindowFaceTest::places_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("accessibleName");

    struct Row {
        const char* name;
        QRect geometry;
        const char* toolTip;
        const char* accessibleName;
    };
    // Geometry is given in twips and converted by twipsRect. A pressed picture (index 1) often
    // sits a few twips off its up picture, as ImgSet does at 1275 against 1260. ImgUp and ImgLnk
    // carry an accessible name but no tooltip, and Shape1 carries neither.
    const Row rows[] = {
        {"ImgSet(0)", twipsRect(1260, 2985, 630, 390), "设置", "设置"},
        {"ImgSet(1)", twipsRect(1275, 2985, 630, 390), "设置", "设置"},
        {"ImgPlay(0)", twipsRect(2235, 2985, 630, 390), "播放", "播放"},
        {"ImgPlay(1)", twipsRect(2235, 2985, 630, 390), "播放", "播放"},
        {"ImgKj(0)", twipsRect(2865, 3000, 630, 390), "快进", "快进"},
        {"ImgKj(1)", twipsRect(2865, 3015, 630, 390), "快进", "快进"},
        {"ImgDt(0)", twipsRect(3450, 2985, 630, 390), "倒退", "倒退"},
        {"ImgDt(1)", twipsRect(3480, 2985, 630, 390), "倒退", "倒退"},
        {"ImgStop(0)", twipsRect(4065, 3000, 630, 390), "停止", "停止"},
        {"ImgStop(1)", twipsRect(4065, 2985, 630, 390), "停止", "停止"},
        {"ImgPas(0)", twipsRect(4695, 3000, 630, 390), "暂停", "暂停"},
        {"ImgPas(1)", twipsRect(4695, 3000, 630, 390), "暂停", "暂停"},
        {"Imgzh(0)", twipsRect(5310, 3000, 630, 390), "转换", "转换"},
        {"Imgzh(1)", twipsRect(5325, 3000, 630, 390), "转换", "转换"},
        {"ImgTc(0)", twipsRect(5925, 3000, 630, 390), "打开", "打开"},
        {"ImgTc(1)", twipsRect(5940, 3000, 630, 390), "打开", "打开"},
        {"ImgClo(0)", twipsRect(6630, 2985, 630, 390), "退出", "退出"},
        {"ImgClo(1)", twipsRect(6660, 3000, 630, 390), "退出", "退出"},
        {"ImgUp(0)", twipsRect(6480, 480, 675, 330), "", "升级程序"},
        {"ImgUp(1)", twipsRect(6480, 480, 675, 330), "", "升级程序"},
        {"ImgLnk(0)", twipsRect(6480, 855, 675, 330), "", "联接到Mp3网站"},
        {"ImgLnk(1)", twipsRect(6480, 855, 675, 330), "", "联接到Mp3网站"},
        {"Label4", twipsRect(45, 30, 6675, 165), "移动", "移动"},
        {"Label8", twipsRect(6780, 45, 150, 195), "显示提示窗口", "显示提示窗口"},
        {"Label6", twipsRect(6990, 45, 150, 195), "最小化", "最小化"},
        {"Label5", twipsRect(7215, 45, 150, 195), "关闭", "关闭"},
        {"Label7", twipsRect(5280, 1290, 510, 285), "试听", "试听"},
        {"Shape1", twipsRect(5430, 1425, 60, 60), "", ""},
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.name) << row.geometry
                                << QString::fromUtf8(row.toolTip)
                                << QString::fromUtf8(row.accessibleName);
}

void MainWindowFaceTest::places() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, toolTip);
    QFETCH(QString, accessibleName);
    QWidget* widget = child(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->accessibleName(), accessibleName);
    // Shape1 shows only while the preview button is held.
    QCOMPARE(widget->isVisible(), name != QLatin1String("Shape1"));
}

void MainWindowFaceTest::upPictureLiesOnTop() {
    for (const char* name : {"ImgSet", "ImgPlay", "ImgKj", "ImgDt", "ImgStop", "ImgPas", "Imgzh",
                             "ImgTc", "ImgClo", "ImgUp", "ImgLnk"}) {
        ImagePair* pair = m_face->imagePair(QString::fromUtf8(name));
        QVERIFY2(pair, name);
        QWidget* up = pair->picture(0);
        QCOMPARE(m_window->childAt(up->geometry().center()), up);
        QVERIFY(!pair->isPressed());
    }
}

void MainWindowFaceTest::hoverTexts_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("text");
    const QString notice = makerInfo().rightsNotice;
    struct Row {
        const char* surface;
        QString text;
    };
    // Rows with (1) hover pressed pictures, whose text must match their up pictures.
    const Row rows[] = {
        {"ImgClo(0)", "关闭Belvor 1.10。"},
        {"ImgClo(1)", "关闭Belvor 1.10。"},
        {"ImgUp(0)", "升级程序。"},
        {"ImgLnk(0)", "联接到Mp3网站。"},
        {"ImgPlay(0)", "播放选择的MP3文件。"},
        {"ImgPas(0)", "暂停播放选择的MP3文件"},
        {"ImgStop(0)", "停止播放选择的MP3文件。"},
        {"ImgTc(0)", "选择Mp3文件进行操作。"},
        {"ImgTc(1)", "选择Mp3文件进行操作。"},
        {"Imgzh(0)", "转换选择的MP3文件到WAV文件。在转换之前须停止播放MP3，"
                     "您也可以设置起始帧或结束帧进行截段转换。"},
        {"ImgSet(0)", "设置。"},
        {"ImgKj(0)", "向前跳跃100帧。"},
        {"ImgDt(0)", "向后跳跃100帧。"},
        {"ImgSet(1)", "设置。"},
        {"Label4", "移动 Belvor 1.10 的窗口。"},
        {"Label8", "显示提示信息窗口"},
        {"Label6", "最小化。"},
        {"Label5", "关闭 Belvor 1.10。"},
        {"Label7", "试听截取的段。"},
        {"Text1", "设置起始帧。"},
        {"Text2", "设置结束帧。"},
        {"Sder", "播放进程指示，您也可以拖动滑标进行快进或倒退。"},
        {"Label2", notice},
        {"Belvor", "欢迎使用和传播本程序，请访问" + makerInfo().webAddress +
                       "进行程序升级。有何建议与意见请 Mial to:" + makerInfo().mailAddress},
    };
    for (const Row& row : rows)
        QTest::newRow(row.surface) << QString::fromUtf8(row.surface) << row.text;
}

void MainWindowFaceTest::hoverTexts() {
    QFETCH(QString, surface);
    QFETCH(QString, text);
    // 100 makes the forward and back rows read "100帧".
    m_state.JumpFrames = 100;
    // A surface that writes nothing would leave "before" in place and fail the comparison.
    m_window->writeTip(QStringLiteral("before"));
    QWidget* widget = surface == QLatin1String("Belvor") ? m_window.get() : child(surface);
    QVERIFY(widget);
    // A point of the surface that no other control covers: the window's own
    // background left of the position band, the middle of anything else, and
    // for a pressed picture the strip its up picture leaves free.
    QPoint at = pointer::middle(widget);
    // The window's own background is hovered at (5, 140), left of the position band.
    if (widget == m_window.get())
        at = QPoint(5, 140);
    // Each of these pressed pictures extends further right than its up picture: ImgClo(1) starts
    // at 6660 twips against 6630, ImgSet(1) at 1275 against 1260, and ImgTc(1) at 5940 against
    // 5925, all at the same width. Their right edge is therefore uncovered.
    if (surface == QLatin1String("ImgClo(1)") || surface == QLatin1String("ImgSet(1)") ||
        surface == QLatin1String("ImgTc(1)"))
        at = QPoint(widget->width() - 1, widget->height() / 2);
    // The chosen point must hit either no child or the surface itself, so the tip cannot come from
    // a covering control.
    QVERIFY(!m_window->childAt(widget->mapTo(m_window.get(), at)) ||
            m_window->childAt(widget->mapTo(m_window.get(), at)) == widget);
    pointer::moveTo(widget, at);
    QCOMPARE(m_window->tipsWindow().tip(), text);
    // A write never shows the tips window.
    QVERIFY(!m_window->tipsWindow().isVisible());
}

void MainWindowFaceTest::jumpTextFollowsTheSetting() {
    m_state.JumpFrames = 100;
    pointer::moveTo(child("ImgKj(0)"));
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("向前跳跃100帧。"));
    // Whatever the setting holds, negative or large, is written into the text as it stands.
    m_state.JumpFrames = -25;
    // A different point inside the same picture makes this a real move, so the hover is seen
    // again.
    pointer::moveTo(child("ImgKj(0)"), {5, 5});
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("向前跳跃-25帧。"));
    m_state.JumpFrames = 1000;
    pointer::moveTo(child("ImgDt(0)"));
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("向后跳跃1000帧。"));
}

void MainWindowFaceTest::factLabelsWriteNothing() {
    m_window->findChild<QLabel*>("MName")->setText(QStringLiteral("Song.mp3"));
    // Each round first writes the stop text, then hovers a fact label, which must leave that text
    // unchanged.
    for (const char* name : {"MName", "ShDao", "DangQian(0)", "jieduan(1)"}) {
        pointer::moveTo(child("ImgStop(0)"));
        QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("停止播放选择的MP3文件。"));
        QWidget* label = child(QString::fromUtf8(name));
        QVERIFY(label);
        // Gives the label an area so the pointer can actually be over it.
        label->setMinimumSize(20, 10); // an empty auto-sized label has no area to be over
        pointer::moveTo(label);
        // Confirms the label itself lies under the pointer, so the unchanged text is not due to
        // some other widget taking the move.
        QCOMPARE(m_window->childAt(label->geometry().center()), label);
        QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("停止播放选择的MP3文件。"));
    }
}

void MainWindowFaceTest::backgroundKeepsItsMovesWhileHeld() {
    QWidget* name = child("MName");
    name->setMinimumSize(20, 10);
    // While the right button holds the background, moves over MName still go to the background,
    // which writes its welcome line over "before".
    pointer::press(m_window.get(), QPoint(5, 140), Qt::RightButton);
    m_window->writeTip(QStringLiteral("before"));
    pointer::moveTo(name);
    QCOMPARE(m_window->tipsWindow().tip(), MainWindowFace::welcomeLine());
    pointer::release(name, Qt::RightButton);
    // After the release the moves reach the label again, which writes nothing, so "after" stays.
    m_window->writeTip(QStringLiteral("after"));
    pointer::moveTo(name, {1, 1});
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("after"));
    // A press on a fact label holds nothing of the background's.
    pointer::press(name, Qt::LeftButton);
    pointer::moveTo(m_window.get(), QPoint(5, 150));
    pointer::moveTo(name, {2, 2});
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("after"));
    pointer::release(name, Qt::LeftButton);
}

void MainWindowFaceTest::pressAndRelease_data() {
    QTest::addColumn<QString>("pair");
    QTest::addColumn<int>("enable"); // a command switched on first, or -1
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releaseOff");
    QTest::addColumn<QStringList>("calls");

    const QStringList none;
    // A disabled command records nothing. Open, forward, back, exit, settings, links and sites
    // record their call without any enabling, for any button, whether released on or off the
    // picture.
    QTest::newRow("play, disabled") << "ImgPlay" << -1 << Qt::LeftButton << false << none;
    QTest::newRow("play, enabled")
        << "ImgPlay" << 0 << Qt::LeftButton << false << QStringList{"run 0"};
    QTest::newRow("play, enabled, released off")
        << "ImgPlay" << 0 << Qt::LeftButton << true << QStringList{"run 0"};
    QTest::newRow("pause, disabled, right") << "ImgPas" << -1 << Qt::RightButton << false << none;
    QTest::newRow("pause, enabled, right")
        << "ImgPas" << 1 << Qt::RightButton << false << QStringList{"run 1"};
    QTest::newRow("stop, disabled") << "ImgStop" << -1 << Qt::LeftButton << true << none;
    QTest::newRow("convert, disabled") << "Imgzh" << -1 << Qt::LeftButton << false << none;
    QTest::newRow("open") << "ImgTc" << -1 << Qt::LeftButton << false << QStringList{"run 5"};
    QTest::newRow("open, right, released off")
        << "ImgTc" << -1 << Qt::RightButton << true << QStringList{"run 5"};
    QTest::newRow("forward, middle")
        << "ImgKj" << -1 << Qt::MiddleButton << false << QStringList{"run 7"};
    QTest::newRow("back") << "ImgDt" << -1 << Qt::LeftButton << true << QStringList{"run 8"};
    QTest::newRow("exit, always") << "ImgClo" << -1 << Qt::RightButton << false
                                  << QStringList{"run 3"};
    QTest::newRow("settings") << "ImgSet" << -1 << Qt::LeftButton << false
                              << QStringList{"settings"};
    QTest::newRow("links panel") << "ImgUp" << -1 << Qt::LeftButton << true << QStringList{"links"};
    QTest::newRow("site list, right")
        << "ImgLnk" << -1 << Qt::RightButton << false << QStringList{"sites"};
}

void MainWindowFaceTest::pressAndRelease() {
    QFETCH(QString, pair);
    QFETCH(int, enable);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releaseOff);
    QFETCH(QStringList, calls);
    if (enable >= 0)
        m_window->controller().setCommandEnabled(playerCommandAt(enable), true);
    // Exit is enabled from the start, so its row enables nothing.
    if (pair == QLatin1String("ImgClo"))
        QVERIFY(m_window->commandEnabled(PlayerCommand::Exit));

    ImagePair* buttons = m_face->imagePair(pair);
    QVERIFY(buttons);
    QWidget* up = buttons->picture(0);
    QWidget* down = buttons->picture(1);

    // A press swaps the pictures, showing the down one, and records nothing yet; the action comes
    // on release.
    pointer::press(up, button);
    QVERIFY(buttons->isPressed());
    QVERIFY(!up->isVisible());
    QVERIFY(down->isVisible());
    QVERIFY(m_calls.isEmpty());

    // Released over the window's far corner, the release still comes back here.
    if (releaseOff)
        pointer::release(m_window.get(), QPoint(5, 120), button);
    else
        pointer::release(up, button);
    // After the release the up picture is back, the pair is no longer pressed and no widget keeps
    // the mouse grab.
    QVERIFY(up->isVisible());
    QVERIFY(!buttons->isPressed());
    QCOMPARE(m_calls, calls);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void MainWindowFaceTest::movesWhileHeldStayWithThePressedButton() {
    m_state.JumpFrames = 12;
    QWidget* up = child("ImgKj(0)");
    // A right press on forward with JumpFrames at 12 holds the pointer: the move over the close
    // spot writes forward's text, and the release there records forward ("run 7") instead of
    // closing.
    pointer::press(up, Qt::RightButton);
    // Over the close spot, yet the pressed button still takes the moves.
    pointer::moveTo(child("Label5"));
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("向前跳跃12帧。"));
    pointer::release(child("Label5"), Qt::RightButton);
    QCOMPARE(m_calls, QStringList{"run 7"});
    // Afterwards the pointer over the close spot writes the spot's text again.
    pointer::moveTo(child("Label5"), {2, 2});
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("关闭 Belvor 1.10。"));
}

void MainWindowFaceTest::previewButton_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("releaseOff");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("left, disabled") << Qt::LeftButton << false << false << QStringList();
    QTest::newRow("left, enabled") << Qt::LeftButton << true << false << QStringList{"run 6"};
    QTest::newRow("right, enabled: no click") << Qt::RightButton << true << false << QStringList();
    QTest::newRow("middle, enabled: no click")
        << Qt::MiddleButton << true << false << QStringList();
    QTest::newRow("released off: no click") << Qt::LeftButton << true << true << QStringList();
}

void MainWindowFaceTest::previewButton() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, enabled);
    QFETCH(bool, releaseOff);
    QFETCH(QStringList, calls);
    // Only the preview command's enabled state varies between rows.
    m_window->controller().setCommandEnabled(PlayerCommand::Preview, enabled);
    QWidget* spot = child("Label7");
    QWidget* dot = child("Shape1");
    QVERIFY(!dot->isVisible());

    pointer::press(spot, button);
    // The dot appears on any press, enabled or not, and disappears on any release.
    QVERIFY(dot->isVisible());
    // The dot takes no mouse input: the spot is what lies under it.
    QCOMPARE(m_window->childAt(dot->geometry().center()), spot);
    if (releaseOff)
        pointer::release(m_window.get(), QPoint(5, 120), button);
    else
        pointer::release(spot, button);
    QVERIFY(!dot->isVisible());
    // Only a left press released on the spot with preview enabled records "run 6"; the right and
    // middle buttons and a release elsewhere record nothing.
    QCOMPARE(m_calls, calls);
}

void MainWindowFaceTest::showTipsSpotPlacesTheTipsWindow() {
    // Moving first lets the spot write its hover text before the click.
    pointer::moveTo(child("Label8"));
    pointer::click(child("Label8"));
    TipsWindow* tips = &m_window->tipsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    // The tips window is placed at the main window's x plus twipsToPixels(30) and at its y plus
    // 236, the skin's height, so it sits directly under the main window. The later check of (302,
    // 436) for the same placement means that conversion gives 2 here.
    QCOMPARE(tips->pos(), QPoint(300 + twipsToPixels(30), 200 + 236));
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("显示提示信息窗口"));

    // Dragged away and shown again, it comes back under the main window; a
    // right click shows nothing.
    tips->move(20, 20);
    // A right click neither shows nor moves the tips window.
    pointer::click(child("Label8"), Qt::RightButton);
    QCOMPARE(tips->pos(), QPoint(20, 20));
    pointer::click(child("Label8"));
    QCOMPARE(tips->pos(), QPoint(302, 436));
    QVERIFY(tips->isVisible());
}

void MainWindowFaceTest::minimizeSpot() {
    m_window->Showts();
    TipsWindow* tips = &m_window->tipsWindow();
    // After a right click, a 50 ms wait lets any minimize arrive before the window is checked as
    // not minimized.
    pointer::click(child("Label6"), Qt::RightButton);
    QTest::qWait(50);
    QVERIFY(!m_window->isMinimized());
    pointer::click(child("Label6"));
    // Polls, because minimizing goes through the window system and does not happen at once.
    QTRY_VERIFY(m_window->isMinimized());
    // The tips window stays as it is.
    QVERIFY(tips->isVisible());
    // 302, 436 is where Showts placed the tips window; minimizing moves it not at all.
    QCOMPARE(tips->pos(), QPoint(302, 436));
}

void MainWindowFaceTest::closeSpotEndsTheProgram() {
    int ends = 0;
    setEndProgramHandler([&ends] { ++ends; });
    // A right click does nothing, and a left press alone does nothing; only the left release ends
    // the program, exactly once. It goes through the end-program handler rather than runCommand.
    pointer::click(child("Label5"), Qt::RightButton);
    QCOMPARE(ends, 0);
    pointer::press(child("Label5"));
    QCOMPARE(ends, 0);
    pointer::release(child("Label5"));
    QCOMPARE(ends, 1);
    QVERIFY(m_calls.isEmpty());
}

void MainWindowFaceTest::titleStripDragsTheWindow() {
    // Showts first places the tips window at start plus (2, 236), so the final check can show that
    // it stayed put.
    m_window->Showts();
    QWidget* strip = child("Label4");
    const QPoint start = m_window->pos();
    // Pressed at (100, 5) and moved to (140, 30) in the strip's coordinates, the pointer moves by
    // (40, 25), and the window must move by the same amount.
    pointer::press(strip, QPoint(100, 5), Qt::RightButton);
    // The window follows, so the press point stays under the pointer.
    pointer::moveTo(strip, QPoint(140, 30));
    QCOMPARE(m_window->pos(), start + QPoint(40, 25));
    QCOMPARE(m_window->tipsWindow().tip(), QStringLiteral("移动 Belvor 1.10 的窗口。"));
    pointer::release(strip, QPoint(100, 5), Qt::RightButton);
    // After the release, moves no longer drag the window.
    pointer::moveTo(strip, QPoint(150, 5));
    QCOMPARE(m_window->pos(), start + QPoint(40, 25));
    // Nothing else follows the main window.
    QCOMPARE(m_window->tipsWindow().pos(), start + QPoint(2, 236));
}

void MainWindowFaceTest::skinIsCrispAtTwiceTheDensity() {
    const QSize skin = MainWindowFace::skinSize();
    // 493 by 236 is the skin size the other position checks use.
    QCOMPARE(skin, QSize(493, 236));

    // The window painted at twice the density ...
    QImage painted(skin * 2, QImage::Format_ARGB32_Premultiplied);
    // A device pixel ratio of 2 makes render paint at 986 by 472 device pixels.
    painted.setDevicePixelRatio(2);
    m_window->render(&painted);
    // ... against the skin drawn straight at that size, and against the skin
    // drawn at its own size and then enlarged.
    QImage sharp(skin * 2, QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::transparent);
    QPainter painter(&sharp);
    painter.setRenderHint(QPainter::Antialiasing);
    // The skin is drawn straight into the double-size image, the reference for a sharp result.
    QSvgRenderer(QStringLiteral(":/art/skin.svg")).render(&painter);
    painter.end();
    QImage small(skin, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    painter.begin(&small);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(QStringLiteral(":/art/skin.svg")).render(&painter);
    painter.end();
    // The default scaling enlarges each small pixel into a block; that is the blurry result the
    // window must not match.
    const QImage enlarged = small.scaled(skin * 2);

    // The title and the field captions, where no control lies.
    auto difference = [&](const QImage& other) {
        int worst = 0;
        // Only the title area and the field captions are compared, on red, green and blue only,
        // and the largest difference is kept.
        for (const QRect& area : {QRect(0, 0, 160, 30), QRect(30, 70, 160, 170)})
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb a = painted.pixel(x, y), b = other.pixel(x, y);
                    worst =
                        std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                }
        return worst;
    };
    // The window must be within 2 of the direct render and more than 60 away from the enlarged one
    // somewhere, which shows that the skin is drawn at the higher density rather than scaled up.
    QVERIFY2(difference(sharp) <= 2, qPrintable(QString::number(difference(sharp))));
    QVERIFY(difference(enlarged) > 60);
}

void MainWindowFaceTest::iconRenders() {
    // The program icon is taken as a 48 px image.
    const QImage icon = MainWindowFace::programIcon().pixmap(48).toImage();
    QCOMPARE(icon.size(), QSize(48, 48));
    // The disc's middle is drawn, its corners left clear.
    QCOMPARE(qAlpha(icon.pixel(24, 24)), 255);
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // The face gives the window the icon its taskbar button shows.
    QVERIFY(!m_window->windowIcon().pixmap(16).isNull());
}

// Creates the full GUI application that widgets need.
QTEST_MAIN(MainWindowFaceTest)
#include "MainWindowFaceTest.moc"
