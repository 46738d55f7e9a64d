/*
 * Shows desktop notifications by calling Notify on the freedesktop notification service on the
 * session bus, and registers that as the local notifications provider.
 */
#include "plugins/local_notifications_plugin.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

bool DesktopNotifications::show(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, returns false without trying.
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Notify's arguments: app name, replaces-id 0 (a new one), icon, summary, body, no actions, no
    // hints, -1 for the server's default timeout.
    call << QStringLiteral("Brevane") << 0u << QStringLiteral("brevane") << title << body
         << QStringList() << QVariantMap() << -1;
    // Sent without waiting for a reply, so true means only that the message left.
    return bus.send(call);
}

void LocalNotificationsPlugin::registerWith(PluginRegistrar& registrar) {
    registrar.provideLocalNotifications(std::make_unique<DesktopNotifications>());
}
