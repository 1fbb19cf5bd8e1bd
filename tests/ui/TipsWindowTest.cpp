#include "TipsWindow.h"
#include "HotSpot.h"
#include "Pointer.h"
#include "Tips.h"
#include "Twips.h"
#include "WindowDragger.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace belvor;

// The tips window's life: loaded hidden by a write, placed and shown only by
// showTipsUnder, unloaded by its close spot, loaded hidden again by the next
// write; and its own surfaces.
class TipsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writeLoadsHidden();
    void writeNeverShowsOrMoves();
    void showsUnderTheMainWindow();
    void closeSpotUnloadsAndNextWriteReloads();
    void places();
    void backgroundDragsAndWrites();
    void textDragsWithoutWriting();
    void longTextWrapsInItsBox();

private:
    std::unique_ptr<QWidget> m_main;
};

void TipsWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TipsWindowTest::init() {
    dragState() = {};
    m_main = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_main->setFixedSize(493, 236);
    m_main->move(150, 100);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TipsWindowTest::cleanup() {
    if (TipsWindow* tips = TipsWindow::current())
        tips->unload();
    m_main.reset();
}

void TipsWindowTest::writeLoadsHidden() {
    QVERIFY(!TipsWindow::current());
    QCOMPARE(tipText(), QString());
    writeTip(QStringLiteral("第一行"));
    TipsWindow* tips = TipsWindow::current();
    QVERIFY(tips);
    QVERIFY(!tips->isVisible());
    QCOMPARE(tipText(), QStringLiteral("第一行"));
    writeTip(QStringLiteral("第二行"));
    QCOMPARE(TipsWindow::current(), tips);
    QCOMPARE(tipText(), QStringLiteral("第二行"));
    QCOMPARE(tips->findChild<QLabel*>("Label1")->text(), QStringLiteral("第二行"));
}

void TipsWindowTest::writeNeverShowsOrMoves() {
    showTipsUnder(m_main.get());
    TipsWindow* tips = TipsWindow::current();
    tips->move(40, 30);
    tips->hide();
    writeTip(QStringLiteral("hidden"));
    QVERIFY(!tips->isVisible());
    tips->show();
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    writeTip(QStringLiteral("shown"));
    QCOMPARE(tips->pos(), QPoint(40, 30));
    QVERIFY(tips->isVisible());
}

void TipsWindowTest::showsUnderTheMainWindow() {
    writeTip(QStringLiteral("written while hidden"));
    showTipsUnder(m_main.get());
    TipsWindow* tips = TipsWindow::current();
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    // 30 twips in from the left edge, hanging from the bottom edge.
    QCOMPARE(tips->pos(), QPoint(150 + twipsToPixels(30), 100 + 236));
    QCOMPARE(tipText(), QStringLiteral("written while hidden"));
    // A shown one moves back; the main window's later moves do not carry it.
    m_main->move(10, 20);
    QCOMPARE(tips->pos(), QPoint(152, 336));
    showTipsUnder(m_main.get());
    QCOMPARE(tips->pos(), QPoint(12, 256));
    QCOMPARE(TipsWindow::current(), tips);
    // Not loaded at all: the placing loads it.
    tips->unload();
    showTipsUnder(m_main.get());
    QVERIFY(TipsWindow::current());
    QVERIFY(TipsWindow::current()->isVisible());
    QCOMPARE(TipsWindow::current()->pos(), QPoint(12, 256));
}

void TipsWindowTest::closeSpotUnloadsAndNextWriteReloads() {
    showTipsUnder(m_main.get());
    QPointer<TipsWindow> tips = TipsWindow::current();
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    auto* closeSpot = tips->findChild<HotSpot*>("Label2");
    QVERIFY(closeSpot);

    pointer::moveTo(tips, QPoint(5, 5));
    pointer::moveTo(closeSpot);
    QCOMPARE(tipText(), QStringLiteral("关闭提示信息窗口。"));
    // Only the left button clicks it.
    pointer::click(closeSpot, Qt::RightButton);
    QCOMPARE(TipsWindow::current(), tips.data());
    QVERIFY(tips->isVisible());
    pointer::click(closeSpot);
    QVERIFY(!TipsWindow::current());
    QCOMPARE(tipText(), QString());
    QTRY_VERIFY(tips.isNull());

    writeTip(QStringLiteral("播放选择的MP3文件。"));
    TipsWindow* again = TipsWindow::current();
    QVERIFY(again);
    QVERIFY(!again->isVisible());
    QCOMPARE(tipText(), QStringLiteral("播放选择的MP3文件。"));
    showTipsUnder(m_main.get());
    QVERIFY(again->isVisible());
    QCOMPARE(again->pos(), QPoint(152, 336));
}

void TipsWindowTest::places() {
    writeTip(QString());
    TipsWindow* tips = TipsWindow::current();
    QCOMPARE(tips->objectName(), QStringLiteral("frmTsl"));
    QCOMPARE(tips->size(), twipsRect(0, 0, 7350, 990).size());
    QVERIFY(tips->windowFlags().testFlag(Qt::FramelessWindowHint));
    // A window of its own, transient for none, so it stays when the main
    // window is minimized.
    QCOMPARE(tips->windowType(), Qt::Window);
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
    showTipsUnder(m_main.get());
    TipsWindow* tips = TipsWindow::current();
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    writeTip(QStringLiteral("x"));
    // A move without a press only writes.
    pointer::moveTo(tips, QPoint(460, 55));
    QCOMPARE(tipText(), QStringLiteral("提示信息窗口。"));
    QCOMPARE(tips->pos(), QPoint(152, 336));

    writeTip(QStringLiteral("x"));
    pointer::press(tips, QPoint(460, 55), Qt::RightButton);
    pointer::moveTo(tips, QPoint(470, 40));
    QCOMPARE(tips->pos(), QPoint(162, 321));
    QCOMPARE(tipText(), QStringLiteral("提示信息窗口。"));
    pointer::release(tips, QPoint(460, 55), Qt::RightButton);
    QCOMPARE(dragState().Dragging, 0);
    // The main window stays where it was.
    QCOMPARE(m_main->pos(), QPoint(150, 100));
}

void TipsWindowTest::textDragsWithoutWriting() {
    showTipsUnder(m_main.get());
    TipsWindow* tips = TipsWindow::current();
    QVERIFY(QTest::qWaitForWindowExposed(tips));
    auto* text = tips->findChild<QLabel*>("Label1");
    writeTip(QStringLiteral("unchanged"));

    pointer::moveTo(text, QPoint(10, 10));
    pointer::moveTo(text, QPoint(200, 20));
    QCOMPARE(tipText(), QStringLiteral("unchanged"));
    QCOMPARE(tips->pos(), QPoint(152, 336));

    // Press and release without a move: nothing moves, and the drag is over.
    pointer::press(text, QPoint(50, 10));
    pointer::release(text, QPoint(50, 10));
    QCOMPARE(tips->pos(), QPoint(152, 336));
    QCOMPARE(dragState().Dragging, 0);

    pointer::press(text, QPoint(50, 10));
    pointer::moveTo(text, QPoint(20, 15));
    QCOMPARE(tips->pos(), QPoint(122, 341));
    pointer::release(text, QPoint(50, 10));
    QCOMPARE(tipText(), QStringLiteral("unchanged"));
}

void TipsWindowTest::longTextWrapsInItsBox() {
    const QString line = QStringLiteral("转换选择的MP3文件到WAV文件。在转换之前须停止播放MP3，"
                                        "您也可以设置起始帧或结束帧进行截段转换。");
    writeTip(line);
    auto* text = TipsWindow::current()->findChild<QLabel*>("Label1");
    QVERIFY(text->wordWrap());
    // Too long for one line of the box: it takes two, and the box keeps its size.
    QVERIFY(text->fontMetrics().horizontalAdvance(line) > text->width());
    QVERIFY(text->heightForWidth(text->width()) > text->fontMetrics().height());
    QCOMPARE(text->size(), twipsRect(360, 240, 6390, 510).size());
    // Both lines whole, descenders included, Chinese and Latin alike.
    for (const QString& tip :
         {line, QStringLiteral("欢迎使用和传播本程序，请访问https://belvor.example.org/"
                               "进行程序升级。有何建议与意见请 Mial to:belvor@example.org")}) {
        writeTip(tip);
        QVERIFY2(text->heightForWidth(text->width()) <= text->height(), qPrintable(tip));
    }
}

QTEST_MAIN(TipsWindowTest)
#include "TipsWindowTest.moc"
