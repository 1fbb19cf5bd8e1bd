/*
 * Checks the links panel: its fixed entries, the state its pointer methods keep, and the
 * SoftupWindow built on it. The panel's static tables give each entry's name, address, tool tip
 * and label place. pointerOverEntry and pointerOverBackground change which names are underlined
 * and where the dot sits. The window tests drive the same behaviour through real widgets, with the
 * StandIns fakes recording every opened address. Each test gets a fresh StandIns from init, so
 * recorded opens never carry over between tests or data rows.
 */
#include "LinksPanel.h"
#include "MakerInfo.h"
#include "Pointer.h"
#include "SiteFakes.h"
#include "SoftupWindow.h"
#include "Twips.h"
#include "UrlOpener.h"
#include "WindowDragger.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <memory>

using belvor::LinksPanel;
using belvor::SoftupWindow;
using belvor::twipsPoint;
using belvor::twipsRect;
using belvor::twipsToPixels;

namespace {

// Finds an entry's name label by its object name "Label2(n)"; gives nullptr when the window has no
// such child.
QLabel* label(QWidget* window, int entry) {
    return window->findChild<QLabel*>(QStringLiteral("Label2(%1)").arg(entry));
}

} // namespace

class LinksPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to test locations, so nothing the windows save reaches the
    // user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_fakes = std::make_unique<StandIns>(); }
    void cleanup() { m_fakes.reset(); }

    // Every address is a real web address that may be opened; the maker's
    // own lie in example.org, and no download site passes for the maker's.
    void entriesComeFromTheMakersAddresses() {
        const auto& info = belvor::makerInfo();
        QCOMPARE(QUrl(info.webAddress).host(), QStringLiteral("belvor.example.org"));
        QVERIFY(info.mailAddress.endsWith(QStringLiteral("@example.org")));
        QVERIFY(belvor::openableAddress(info.webAddress).isValid());
        QVERIFY(belvor::openableAddress(QStringLiteral("mailto:") + info.mailAddress).isValid());
        // Each entry must open over https and point away from example.org, and its tool tip must
        // be the name, one space, then the address.
        for (int i = 0; i < LinksPanel::EntryCount; ++i) {
            const QUrl url = belvor::openableAddress(LinksPanel::address(i));
            QVERIFY2(url.scheme() == u"https", qPrintable(LinksPanel::address(i)));
            QVERIFY(!LinksPanel::name(i).isEmpty());
            QVERIFY(!url.host().endsWith(QStringLiteral("example.org")));
            QCOMPARE(LinksPanel::toolTip(i), LinksPanel::name(i) + u' ' + LinksPanel::address(i));
        }
    }

    void namesStandInTheirOrder() {
        // Sorting entry numbers by label top gives on-screen order: entry 2 is top-most, then 3,
        // 0, 1, and 4 at the bottom.
        QList<int> byTop{0, 1, 2, 3, 4};
        std::sort(byTop.begin(), byTop.end(), [](int a, int b) {
            return LinksPanel::labelPlace(a).y() < LinksPanel::labelPlace(b).y();
        });
        QCOMPARE(byTop, (QList<int>{2, 3, 0, 1, 4}));
        QCOMPARE(LinksPanel::labelPlace(0), twipsPoint(615, 1365));
        QCOMPARE(LinksPanel::labelPlace(4), twipsPoint(780, 1980));
    }

    // Pointer paths: 'b' is the background, a digit an entry's name.
    void underlineAndDotFollowThePointer_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<bool>>("underlined");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<int>("dotTop");
        // An empty path leaves the dot hidden at its starting top, twips 690, which is also the
        // top of the dot's geometry in the window test.
        QTest::newRow("nothing yet") << "" << QList<bool>(5, false) << false << twipsToPixels(690);
        QTest::newRow("entry 4 first")
            << "4" << QList<bool>{false, false, false, false, true} << true << twipsToPixels(1980);
        // Passing the background clears the underline on 2, so only 0 stays underlined, and the
        // dot moves to entry 0's label top of 1365.
        QTest::newRow("2, background, 0") << "2b0" << QList<bool>{true, false, false, false, false}
                                          << true << twipsToPixels(1365);
        // Going straight from one name to another leaves both underlined; only the background
        // clears them.
        QTest::newRow("2 straight onto 3")
            << "23" << QList<bool>{false, false, true, true, false} << true << twipsToPixels(1020);
        // The background hides the dot but keeps its top where the last entry, 1, put it.
        QTest::newRow("back to the background")
            << "231b" << QList<bool>(5, false) << false << twipsToPixels(1665);
    }
    void underlineAndDotFollowThePointer() {
        QFETCH(QString, path);
        QFETCH(QList<bool>, underlined);
        QFETCH(bool, dot);
        QFETCH(int, dotTop);
        LinksPanel panel;
        for (QChar step : path) {
            if (step == u'b')
                panel.pointerOverBackground();
            else
                panel.pointerOverEntry(step.digitValue());
        }
        for (int i = 0; i < LinksPanel::EntryCount; ++i)
            QCOMPARE(panel.underlined(i), underlined[i]);
        QCOMPARE(panel.dotVisible(), dot);
        QCOMPARE(panel.dotTop(), dotTop);
    }

    void tipNamesTheSite() {
        LinksPanel panel;
        // The returned tip is the fixed prefix followed by the entry's tool tip, meaning name,
        // space and address.
        QCOMPARE(panel.pointerOverEntry(3),
                 QStringLiteral("访问") + LinksPanel::name(3) + u' ' + LinksPanel::address(3));
    }

    void windowHasItsControls() {
        SoftupWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("Softup"));
        // Places and sizes are given in twips and turned into pixels by the Twips helpers, so
        // these comparisons are in pixels.
        QCOMPARE(window.size(), twipsRect(0, 0, 1920, 4530).size());
        QCOMPARE(window.windowType(), Qt::Window);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        for (int i = 0; i < LinksPanel::EntryCount; ++i) {
            QLabel* name = label(&window, i);
            QVERIFY(name);
            QCOMPARE(name->text(), LinksPanel::name(i));
            QCOMPARE(name->toolTip(), LinksPanel::toolTip(i));
            QCOMPARE(name->pos(), LinksPanel::labelPlace(i));
            QCOMPARE(name->height(), twipsToPixels(180));
            // The label must be at least as wide as its text, so no name is cut off.
            QVERIFY(name->width() >= name->fontMetrics().horizontalAdvance(name->text()));
            QVERIFY(name->geometry().right() < 124); // within the pale panel
            QVERIFY(!name->font().underline());
        }
        auto* dot = window.findChild<QWidget*>(QStringLiteral("Dian"));
        QVERIFY(dot);
        QCOMPARE(dot->geometry(), twipsRect(300, 690, 135, 135));
        // The dot starts hidden and only shows once the pointer is over an entry.
        QVERIFY(dot->isHidden());
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Label1"))->geometry(),
                 twipsRect(1680, 60, 180, 180));
    }

    void windowFollowsTheMouse() {
        QPointer<SoftupWindow> window = new SoftupWindow;
        // Filled by tipWritten, which the test connects in place of the main window.
        QString tip; // the tips window's text, as the main window routes it
        connect(window.data(), &belvor::SideWindow::tipWritten, this,
                [&tip](const QString& text) { tip = text; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* dot = window->findChild<QWidget*>(QStringLiteral("Dian"));

        pointer::direct::move(label(window, 2), QPoint(2, 2));
        QCOMPARE(tip, QStringLiteral("访问") + LinksPanel::toolTip(2));
        pointer::direct::move(label(window, 0), QPoint(2, 2));
        QVERIFY(label(window, 2)->font().underline());
        QVERIFY(label(window, 0)->font().underline());
        // The dot sits at twips x 300, level with entry 0, the last name the pointer was over.
        QVERIFY(dot->isVisible());
        QCOMPARE(dot->pos(), twipsPoint(300, 1365));

        // Over the dot is over the background: highlight gone, tip kept.
        tip = QStringLiteral("kept");
        // childAt finds nothing at the dot's center, so the pointer there is over the window's
        // background and not over the dot.
        QCOMPARE(window->childAt(dot->geometry().center()), nullptr);
        pointer::direct::move(window, dot->geometry().center());
        QVERIFY(!label(window, 2)->font().underline());
        QVERIFY(!label(window, 0)->font().underline());
        QVERIFY(dot->isHidden());
        QCOMPARE(tip, QStringLiteral("kept"));

        // The top-most name opens entry 2, the bottom-most entry 4; a double
        // click opens once; a right click opens nothing.
        QTest::mouseClick(label(window, 3), Qt::RightButton, {}, QPoint(2, 2));
        QTest::mouseClick(label(window, 2), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(label(window, 4), Qt::LeftButton, {}, QPoint(2, 2));
        pointer::direct::doubleClick(label(window, 1), QPoint(2, 2));
        // Only the two left clicks and the one double click appear, in that order; the right click
        // on entry 3 is missing.
        QCOMPARE(m_fakes->opener.opened,
                 (QList<QUrl>{QUrl(LinksPanel::address(2)), QUrl(LinksPanel::address(4)),
                              QUrl(LinksPanel::address(1))}));
        QVERIFY(window->isVisible());

        // The background drags the panel; a name does not.
        const QPoint before = window->pos();
        pointer::direct::drag(label(window, 3), QPoint(2, 2), QPoint(30, 40));
        QCOMPARE(window->pos(), before);
        pointer::direct::drag(window, QPoint(60, 200), QPoint(75, 190));
        // The window moves by exactly the pointer's offset, (75,190) minus (60,200), which is
        // (15,-10).
        QCOMPARE(window->pos(), before + QPoint(15, -10));
        // Once the button is released, no drag is left in progress.
        QCOMPARE(belvor::dragState().Dragging, 0);

        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Label1")), Qt::LeftButton);
        // Clicking Label1 closes the window and it is deleted; QTRY_VERIFY waits until the
        // QPointer goes null.
        QTRY_VERIFY(window.isNull());
    }

    void opensBesideTheMainWindow() {
        QWidget main(nullptr, Qt::FramelessWindowHint);
        main.setGeometry(400, 120, 493, 236);
        QPointer<SoftupWindow> panel = SoftupWindow::openBeside(&main);
        QVERIFY(panel->isVisible());
        // The panel's frame starts at the main window's right edge, x 400 + 493 = 893, and level
        // with its top.
        QCOMPARE(panel->frameGeometry().topLeft(), QPoint(400 + 493, 120));
        panel->move(0, 0);
        main.move(20, 30);
        // A second call does not create another panel: it returns the open one and moves it beside
        // the main window's new place.
        QCOMPARE(SoftupWindow::openBeside(&main), panel.data());
        QCOMPARE(panel->pos(), QPoint(20 + 493, 30));
        delete panel.data();
    }

private:
    std::unique_ptr<StandIns> m_fakes;
};

QTEST_MAIN(LinksPanelTest)
#include "LinksPanelTest.moc"
