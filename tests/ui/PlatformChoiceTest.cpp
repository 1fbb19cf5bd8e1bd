/*
 * Checks chosenPlatform against a table of session environments. Each row is turned into a
 * QProcessEnvironment of NAME=value pairs, and the platform name it returns is compared with the
 * row's expected value, where empty means Qt's own choice. Rows cover X11, Wayland with and
 * without an X display, a platform the user named, and empty values.
 */
#include "PlatformChoice.h"

#include <QTest>

using namespace belvor;

class PlatformChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void PlatformChoiceTest::choice_data() {
    // The environment as NAME=value pairs; the platform asked for, "" for
    // Qt's own choice.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("platform");

    QTest::newRow("X11 session") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"}
                                 << QByteArray();
    QTest::newRow("no session at all") << QStringList{} << QByteArray();
    // A Wayland session that also has an X display expects xcb. WAYLAND_DISPLAY or
    // XDG_SESSION_TYPE=wayland alone is enough to mark Wayland.
    QTest::newRow("Wayland with XWayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1", "XDG_SESSION_TYPE=wayland"}
        << QByteArray("xcb");
    QTest::newRow("Wayland socket only, with XWayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"} << QByteArray("xcb");
    QTest::newRow("session type only, with XWayland")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << QByteArray("xcb");
    QTest::newRow("Wayland without X display")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
        << QByteArray("wayland");
    // An empty DISPLAY counts as no X display, so this row expects wayland.
    QTest::newRow("Wayland, empty X display")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="} << QByteArray("wayland");
    // Any non-empty QT_QPA_PLATFORM expects an empty answer, even xcb with no X display.
    QTest::newRow("user chose wayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1", "QT_QPA_PLATFORM=wayland"}
        << QByteArray();
    QTest::newRow("user chose xcb without X display")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb"} << QByteArray();
    QTest::newRow("user chose offscreen on X11")
        << QStringList{"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"} << QByteArray();
    // An empty QT_QPA_PLATFORM is treated as unset.
    QTest::newRow("empty choice counts as none")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1", "QT_QPA_PLATFORM="}
        << QByteArray("xcb");
    QTest::newRow("empty Wayland socket on X11")
        << QStringList{"WAYLAND_DISPLAY=", "DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray();
}

void PlatformChoiceTest::choice() {
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, platform);
    // A default QProcessEnvironment starts empty, so each row sees only its own variables.
    QProcessEnvironment env;
    // section splits at the first '=' only: "DISPLAY=" gives an empty value, and "DISPLAY=:1"
    // gives ":1".
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QCOMPARE(chosenPlatform(env), platform);
}

QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "PlatformChoiceTest.moc"
