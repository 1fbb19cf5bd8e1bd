#include "OwnWindow.h"

#include <QtTest>

using namespace belvor;

// Where a framed window goes to stand centred on its owner: the frame the
// window manager adds counts, on every side it adds it.
class OwnWindowTest : public QObject {
    Q_OBJECT
private slots:
    void centredFramePosition_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QPoint>("expected");
        const QRect main(100, 200, 493, 236);
        QTest::newRow("no frame") << main << QSize(388, 201) << QMargins() << QPoint(152, 217);
        // openbox: 1-pixel border, 20-pixel title bar.
        QTest::newRow("title bar and border")
            << main << QSize(388, 201) << QMargins(1, 20, 1, 1) << QPoint(151, 207);
        QTest::newRow("larger than the owner")
            << main << QSize(600, 300) << QMargins(4, 24, 4, 4) << QPoint(43, 154);
        QTest::newRow("owner off the screen's left") << QRect(-300, 0, 493, 236) << QSize(101, 50)
                                                     << QMargins(0, 30, 0, 0) << QPoint(-104, 78);
    }
    void centredFramePosition() {
        QFETCH(QRect, owner);
        QFETCH(QSize, size);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, expected);
        const QPoint at = belvor::centredFramePosition(owner, size, frame);
        QCOMPARE(at, expected);
        // The framed window's middle is the owner's, to half a pixel.
        const QSize framed = size.grownBy(frame);
        QVERIFY(qAbs(2 * at.x() + framed.width() - 2 * owner.x() - owner.width()) <= 1);
        QVERIFY(qAbs(2 * at.y() + framed.height() - 2 * owner.y() - owner.height()) <= 1);
    }
};

QTEST_MAIN(OwnWindowTest)
#include "OwnWindowTest.moc"
