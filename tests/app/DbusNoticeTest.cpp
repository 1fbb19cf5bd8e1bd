// The notice at the end of a batch reaches the desktop's notification
// server, here a stand-in on a private session bus of the test's own; with
// no server on the bus nothing happens. (Without any bus: ProgramRunTest's
// five starts, whose window ends all the same.)
#include "DbusNotice.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QVariantMap>

#include <mutex>

namespace {

// The notification server's one method that the program calls.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::mutex lock;
    QStringList calls; // "app|icon|summary|body|timeout"

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        Q_UNUSED(replaces);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        const std::lock_guard guard(lock);
        calls << QStringList{app, icon, summary, body, QString::number(timeout)}.join(u'|');
        return uint(calls.size());
    }
};

} // namespace

class DbusNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {"--session", "--nofork", "--print-address=1", "--nopidfile"});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is needed");
        QVERIFY(m_bus.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }
    void cleanupTestCase() {
        m_server.quit();
        m_server.wait();
        m_bus.kill();
        m_bus.waitForFinished();
    }

    // First, before any server: the call finds nobody and returns.
    void nothingWithoutAServer() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        belvor::DbusNotice().show(QStringLiteral("转换到 Wav"), QStringLiteral("无人接收"));
        QVERIFY(m_fake.calls.isEmpty());
    }

    void reachesTheServer() {
        // The server answers on a thread of its own, as another program would.
        m_fake.moveToThread(&m_server);
        m_server.start();
        bool registered = false;
        QMetaObject::invokeMethod(
            &m_fake,
            [&] {
                QDBusConnection server =
                    QDBusConnection::connectToBus(m_address, QStringLiteral("fake-server"));
                registered =
                    server.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
                    server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_fake,
                                          QDBusConnection::ExportAllSlots);
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(registered);

        belvor::DbusNotice().show(QStringLiteral("转换到 Wav"),
                                  QStringLiteral("已转换 5 个文件，保存在 /音乐。"));
        const std::lock_guard guard(m_fake.lock);
        QCOMPARE(m_fake.calls,
                 QStringList{QStringLiteral(
                     "Belvor|org.example.Belvor|转换到 Wav|已转换 5 个文件，保存在 /音乐。|-1")});
    }

private:
    QProcess m_bus;
    QString m_address;
    QThread m_server;
    FakeNotifications m_fake;
};

QTEST_GUILESS_MAIN(DbusNoticeTest)
#include "DbusNoticeTest.moc"
