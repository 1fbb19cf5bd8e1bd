#include "WindowDragger.h"
#include "Pointer.h"

#include <QLabel>
#include <QtTest>

#include <memory>

using belvor::dragState;
using belvor::makeDragSurface;

namespace {

// Mouse events at positions in the surface's own (fractional) pixel
// coordinates.
void press(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton) {
    pointer::sendTo(w, QEvent::MouseButtonPress, pos, b, b);
}
void moveTo(QWidget* w, QPointF pos, Qt::MouseButtons held = Qt::LeftButton) {
    pointer::sendTo(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
void release(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton) {
    pointer::sendTo(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

} // namespace

class WindowDraggerTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        dragState() = {};
        m_window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        m_window->setGeometry(200, 150, 300, 100);
        m_child = new QLabel(QStringLiteral("child"), m_window.get());
        m_child->setGeometry(250, 60, 40, 20);
        m_moves = 0;
        makeDragSurface(m_window.get(), [this] { ++m_moves; });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_window->pos(), QPoint(200, 150));
    }
    void cleanup() { m_window.reset(); }

    void dragMovesWindowByPointerDelta_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void dragMovesWindowByPointerDelta() {
        QFETCH(Qt::MouseButton, button);
        press(m_window.get(), {10, 7}, button);
        QCOMPARE(dragState().DragX, 150);
        QCOMPARE(dragState().DragY, 105);
        QCOMPARE(dragState().Dragging, 1);

        // The pointer moves 20 right and 13 down; the window follows, so the
        // press point is back under the pointer.
        moveTo(m_window.get(), {30, 20}, button);
        QCOMPARE(m_window->pos(), QPoint(220, 163));
        QCOMPARE(m_moves, 1);
        // Relative to the moved window the pointer is now back at the press
        // point; another move goes on from there.
        moveTo(m_window.get(), {5, 2}, button);
        QCOMPARE(m_window->pos(), QPoint(215, 158));
        QCOMPARE(m_moves, 2);

        release(m_window.get(), {5, 2}, button);
        QCOMPARE(dragState().Dragging, 0);
        QCOMPARE(dragState().DragX, 150); // kept until the next press
        moveTo(m_window.get(), {60, 60}, Qt::NoButton);
        QCOMPARE(m_window->pos(), QPoint(215, 158));
        QCOMPARE(m_moves, 3);
    }

    void pressAndReleaseWithoutMoveLeavesWindow() {
        press(m_window.get(), {40, 30}, Qt::RightButton);
        release(m_window.get(), {40, 30}, Qt::RightButton);
        QCOMPARE(m_window->pos(), QPoint(200, 150));
        QCOMPARE(dragState().Dragging, 0);
        QCOMPARE(dragState().DragX, 600);
        QCOMPARE(dragState().DragY, 450);
        QCOMPARE(m_moves, 0);
    }

    // The press point is rounded to whole twips, halves to the even one.
    void pressPointRoundsHalfToEven_data() {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<int>("dragX");
        QTest::addColumn<int>("dragY");
        QTest::newRow("157.5 and 154.5") << QPointF(10.5, 10.3) << 158 << 154;
        QTest::newRow("whole") << QPointF(0, 1) << 0 << 15;
        QTest::newRow("near") << QPointF(2.2, 3.7) << 33 << 56;
    }
    void pressPointRoundsHalfToEven() {
        QFETCH(QPointF, pos);
        press(m_window.get(), pos);
        QTEST(dragState().DragX, "dragX");
        QTEST(dragState().DragY, "dragY");
    }

    void movesWithoutDragOnlyRunAfterMove() {
        moveTo(m_window.get(), {50, 50}, Qt::NoButton);
        moveTo(m_window.get(), {80, 20}, Qt::LeftButton);
        QCOMPARE(m_window->pos(), QPoint(200, 150));
        QCOMPARE(m_moves, 2);
    }

    // A control on the surface that ignores the mouse hands its events on to
    // the window; they must neither start a drag nor count as moves over the
    // window's own background.
    void eventsOfChildControlsAreNotTheSurfaces() {
        press(m_child, {5, 5});
        QCOMPARE(dragState().Dragging, 0);
        moveTo(m_child, {8, 8}, Qt::NoButton);
        QCOMPARE(m_moves, 0);
        QCOMPARE(m_window->pos(), QPoint(200, 150));
    }

    // While the button is held the surface keeps every event, even with the
    // pointer over a control, so a drag is never left half done.
    void dragContinuesOverChildControls() {
        press(m_window.get(), {10, 10});
        moveTo(m_window.get(), {260, 70});
        QCOMPARE(m_window->pos(), QPoint(450, 210));
        release(m_window.get(), {260, 70});
        QCOMPARE(dragState().Dragging, 0);
    }

    // The drag state is one for the process: a second window's surface
    // reads and writes the same record.
    void oneDragStateForAllWindows() {
        QWidget other(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        other.setGeometry(10, 10, 50, 50);
        makeDragSurface(&other);
        other.show();
        press(&other, {3, 4});
        QCOMPARE(dragState().DragX, 45);
        QCOMPARE(dragState().Dragging, 1);
        // A window can go off the screen; nothing holds it back.
        moveTo(&other, {-500, -400});
        QCOMPARE(other.pos(), QPoint(10 - 503, 10 - 404));
        QCOMPARE(m_window->pos(), QPoint(200, 150));
        release(&other, {-500, -400});
        QCOMPARE(dragState().Dragging, 0);
    }

private:
    std::unique_ptr<QWidget> m_window;
    QLabel* m_child = nullptr;
    int m_moves = 0;
};

QTEST_MAIN(WindowDraggerTest)
#include "WindowDraggerTest.moc"
