#include "MainWindow.h"
#include "MprisService.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "TestMedia.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QtTest>

using namespace belvor;

// Without a session bus (the test runs with an address where none listens)
// the player works as ever, and nobody is told of the missing bus.
class MprisNoBusTest : public QObject {
    Q_OBJECT
private slots:
    void playerWorksAndNothingIsTold();
};

void MprisNoBusTest::playerWorksAndNothingIsTold() {
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString song = dir.filePath("song.mp3");
    QVERIFY(testmedia::makeMp3(song, 1.0, {"-b", "64"}));

    playertest::WindowFixture player;
    player.setUp(playertest::WindowFixture::FirstTick::Passed);
    auto* service = new MprisService(*player.window);
    QTest::qWait(200);
    QVERIFY(!QDBusConnection::sessionBus().isConnected());
    QCOMPARE(service->serviceName(), QString());

    playertest::openThroughDialog(*player.window, player.dialogs, song);
    QCOMPARE(playertest::flags(*player.window), QString("111101011|1"));
    player.window->runCommand(PlayerCommand::Stop);
    QCOMPARE(playertest::flags(*player.window), QString("101111111|0"));
    QVERIFY(player.dialogs.calls == QStringList{"openFile"});
    player.tearDown();
}

QTEST_MAIN(MprisNoBusTest)
#include "MprisNoBusTest.moc"
