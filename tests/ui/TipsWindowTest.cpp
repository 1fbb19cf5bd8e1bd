/*
 * Drives a TipsWindow beside a plain frameless main window. It checks that setTip only changes the
 * text, that showUnder alone places and shows the window, and that the HotSpot named Label2
 * empties and hides it. It also checks that both the background and the Label1 text drag it
 * through the shared drag record. init builds a fresh main window at (150, 100), 493 by 236
 * pixels, and a fresh hidden tips window before each test, and every expected position is worked
 * from those numbers. Pointer events come from the pointer helpers, so a drag is a press, one or
 * more moves and a release on the same widget.
 */
#include "TipsWindow.h"
#include "HotSpot.h"
#include "Pointer.h"
#include "Twips.h"
#include "WindowDragger.h"

#include <QLabel>
#include <QtTest>

#include <memory>

using namespace belvor;

// The tips window's life: written while hidden, placed and shown only by
// showUnder, emptied and hidden by its close spot, written hidden again;
// and its own surfaces.
class TipsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writeKeepsItHidden();
    void writeNeverShowsOrMoves();
    void showsUnderTheMainWindow();
    void closeSpotUnloadsAndNextWriteStaysHidden();
    void places();
    void backgroundDragsAndWrites();
    void textDragsWithoutWriting();
    void longTextWrapsInItsBox();

private:
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<TipsWindow> m_tips;
};

// Test mode points QStandardPaths at test locations, so anything the windows save stays out of the
// user's own folders.
void TipsWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TipsWindowTest::init() {
    // The drag record is one for the process; clearing it keeps a drag left open by one test from
    // carrying into the next.
    dragState() = {};
    m_main = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_main->setFixedSize(493, 236);
    m_main->move(150, 100);
    // The main window must be on screen before showUnder reads its position; waiting for exposure
    // makes its pos() the one set by move.
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // Created after the main window and not shown, so each test starts from a hidden, empty tips
    // window.
    m_tips = std::make_unique<TipsWindow>();
}

void TipsWindowTest::cleanup() {
    // Each test gets new windows, so a position or tip set in one test cannot leak into another.
    m_tips.reset();
    m_main.reset();
}

void TipsWindowTest::writeKeepsItHidden() {
    TipsWindow* tips = m_tips.get();
    QVERIFY(!tips->isVisible());
    QCOMPARE(tips->tip(), QString());
    tips->setTip(QStringLiteral("第一行"));
    QVERIFY(!tips->isVisible());
    QCOMPARE(tips->tip(), QStringLiteral("第一行"));
    tips->setTip(QStringLiteral("第二行"));
    QCOMPARE(tips->tip(), QStringLiteral("第二行"));
    QCOMPARE(tips->findChild<QLabel*>("Label1")->text(), QStringLiteral("第二行"));
}

// The window is put at (40, 30) by hand after showUnder. setTip must neither show it while hidden
// nor put it back under the main window while shown.
void TipsWindowTest::writeNeverShowsOrMoves() {
    TipsWindow* tips = m_tips.get();
    tips->showUnder(m_main.get());
    tips->move(40, 30);
    tips->hide();
    tips->setTip(QStringLiteral("hidden"));
    QVERIFY(!tips->isVisible());
    tips->show();
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    tips->setTip(QStringLiteral("shown"));
    QCOMPARE(tips->pos(), QPoint(40, 30));
    QVERIFY(tips->isVisible());
}

void TipsWindowTest::showsUnderTheMainWindow() {
    TipsWindow* tips = m_tips.get();
    tips->setTip(QStringLiteral("written while hidden"));
    tips->showUnder(m_main.get());
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    // 30 twips in from the left edge, hanging from the bottom edge.
    QCOMPARE(tips->pos(), QPoint(150 + twipsToPixels(30), 100 + 236));
    QCOMPARE(tips->tip(), QStringLiteral("written while hidden"));
    // A shown one moves back; the main window's later moves do not carry it.
    m_main->move(10, 20);
    // Thirty twips come to 2 pixels here, so the first placing was (152, 336), and the main
    // window's move to (10, 20) leaves it there. The next showUnder gives (10 + 2, 20 + 236).
    QCOMPARE(tips->pos(), QPoint(152, 336));
    tips->showUnder(m_main.get());
    QCOMPARE(tips->pos(), QPoint(12, 256));
    // Closed: the placing brings it back, empty.
    tips->unload();
    // After unload the tip is empty; showUnder shows the window again at the place worked out
    // above.
    tips->showUnder(m_main.get());
    QVERIFY(tips->isVisible());
    QCOMPARE(tips->pos(), QPoint(12, 256));
    QCOMPARE(tips->tip(), QString());
}

void TipsWindowTest::closeSpotUnloadsAndNextWriteStaysHidden() {
    TipsWindow* tips = m_tips.get();
    tips->showUnder(m_main.get());
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    auto* closeSpot = tips->findChild<HotSpot*>("Label2");
    QVERIFY(closeSpot);

    // The pointer first lands on the background and then crosses onto the close spot, whose hover
    // text replaces the tip.
    pointer::moveTo(tips, QPoint(5, 5));
    pointer::moveTo(closeSpot);
    QCOMPARE(tips->tip(), QStringLiteral("关闭提示信息窗口。"));
    // Only the left button clicks it.
    pointer::click(closeSpot, Qt::RightButton);
    QVERIFY(tips->isVisible());
    QCOMPARE(tips->tip(), QStringLiteral("关闭提示信息窗口。"));
    // A left click hides the window and clears its tip together.
    pointer::click(closeSpot);
    QVERIFY(!tips->isVisible());
    QCOMPARE(tips->tip(), QString());

    // A tip written after closing stays hidden until showUnder. showUnder puts the window back
    // under the main window at (150 + 2, 100 + 236), wherever a move had put it.
    tips->setTip(QStringLiteral("播放选择的MP3文件。"));
    QVERIFY(!tips->isVisible());
    QCOMPARE(tips->tip(), QStringLiteral("播放选择的MP3文件。"));
    tips->move(0, 0);
    tips->showUnder(m_main.get());
    QVERIFY(tips->isVisible());
    QCOMPARE(tips->pos(), QPoint(152, 336));
}

void TipsWindowTest::places() {
    TipsWindow* tips = m_tips.get();
    QCOMPARE(tips->objectName(), QStringLiteral("frmTsl"));
    // Sizes are given in twips and converted with twipsRect, so the checks follow whatever pixel
    // scale twipsRect uses.
    QCOMPARE(tips->size(), twipsRect(0, 0, 7350, 990).size());
    QVERIFY(tips->windowFlags().testFlag(Qt::FramelessWindowHint));
    // A window of its own, transient for none, so it stays when the main
    // window is minimized.
    QCOMPARE(tips->windowType(), Qt::Window);
    // No native window may exist yet; if one does, it must have no transient parent.
    QVERIFY(!tips->windowHandle() || !tips->windowHandle()->transientParent());
    auto* text = tips->findChild<QLabel*>("Label1");
    QVERIFY(text);
    QCOMPARE(text->geometry(), twipsRect(360, 240, 6390, 510));
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    auto* closeSpot = tips->findChild<HotSpot*>("Label2");
    QVERIFY(closeSpot);
    QCOMPARE(closeSpot->geometry(), twipsRect(7050, 150, 165, 165));
    QCOMPARE(closeSpot->accessibleName(), QStringLiteral("关闭提示信息窗口"));
}

void TipsWindowTest::backgroundDragsAndWrites() {
    TipsWindow* tips = m_tips.get();
    tips->showUnder(m_main.get());
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    tips->setTip(QStringLiteral("x"));
    // A move without a press only writes.
    pointer::moveTo(tips, QPoint(460, 55));
    // Hovering the background writes the window's own description over the x, yet the window does
    // not move.
    QCOMPARE(tips->tip(), QStringLiteral("提示信息窗口。"));
    QCOMPARE(tips->pos(), QPoint(152, 336));

    tips->setTip(QStringLiteral("x"));
    // A right-button press also starts a drag. Moving the pointer by (+10, -15) moves the window
    // from (152, 336) to (162, 321).
    pointer::press(tips, QPoint(460, 55), Qt::RightButton);
    pointer::moveTo(tips, QPoint(470, 40));
    QCOMPARE(tips->pos(), QPoint(162, 321));
    QCOMPARE(tips->tip(), QStringLiteral("提示信息窗口。"));
    // Release clears Dragging in the shared record.
    pointer::release(tips, QPoint(460, 55), Qt::RightButton);
    QCOMPARE(dragState().Dragging, 0);
    // The main window stays where it was.
    QCOMPARE(m_main->pos(), QPoint(150, 100));
}

void TipsWindowTest::textDragsWithoutWriting() {
    TipsWindow* tips = m_tips.get();
    tips->showUnder(m_main.get());
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    auto* text = tips->findChild<QLabel*>("Label1");
    tips->setTip(QStringLiteral("unchanged"));

    // Moves over the text without a button neither change the tip nor move the window, unlike
    // moves over the background.
    pointer::moveTo(text, QPoint(10, 10));
    pointer::moveTo(text, QPoint(200, 20));
    QCOMPARE(tips->tip(), QStringLiteral("unchanged"));
    QCOMPARE(tips->pos(), QPoint(152, 336));

    // Press and release without a move: nothing moves, and the drag is over.
    pointer::press(text, QPoint(50, 10));
    pointer::release(text, QPoint(50, 10));
    QCOMPARE(tips->pos(), QPoint(152, 336));
    QCOMPARE(dragState().Dragging, 0);

    pointer::press(text, QPoint(50, 10));
    pointer::moveTo(text, QPoint(20, 15));
    // The pointer goes from (50, 10) to (20, 15), a change of (-30, +5), so the window goes from
    // (152, 336) to (122, 341). The tip stays as written.
    QCOMPARE(tips->pos(), QPoint(122, 341));
    pointer::release(text, QPoint(50, 10));
    QCOMPARE(tips->tip(), QStringLiteral("unchanged"));
}

void TipsWindowTest::longTextWrapsInItsBox() {
    const QString line = QStringLiteral("转换选择的MP3文件到WAV文件。在转换之前须停止播放MP3，"
                                        "您也可以设置起始帧或结束帧进行截段转换。");
    m_tips->setTip(line);
    auto* text = m_tips->findChild<QLabel*>("Label1");
    // The label wraps rather than widening, so a long tip grows in lines inside the fixed box.
    QVERIFY(text->wordWrap());
    // Too long for one line of the box: it takes two, and the box keeps its size.
    QVERIFY(text->fontMetrics().horizontalAdvance(line) > text->width());
    QVERIFY(text->heightForWidth(text->width()) > text->fontMetrics().height());
    QCOMPARE(text->size(), twipsRect(360, 240, 6390, 510).size());
    // Both lines whole, descenders included, Chinese and Latin alike.
    for (const QString& tip :
         {line, QStringLiteral("欢迎使用和传播本程序，请访问https://belvor.example.org/"
                               "进行程序升级。有何建议与意见请 Mial to:belvor@example.org")}) {
        m_tips->setTip(tip);
        // heightForWidth gives the height the wrapped text needs at the label's width; for each
        // tip it must fit the label's fixed height.
        QVERIFY2(text->heightForWidth(text->width()) <= text->height(), qPrintable(tip));
    }
}

QTEST_MAIN(TipsWindowTest)
#include "TipsWindowTest.moc"
