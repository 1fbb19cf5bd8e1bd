#include "DbusNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace belvor {

void DbusNotice::show(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    notify << QStringLiteral("Belvor") << quint32(0) << QStringLiteral("org.example.Belvor")
           << summary << body << QStringList() << QVariantMap() << qint32(-1);
    // Waited for, briefly: the program ends right after, and a call still
    // on its way would be lost.
    bus.call(notify, QDBus::Block, 2000);
}

} // namespace belvor
