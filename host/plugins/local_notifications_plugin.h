#pragma once

#include "platform/local_notifications.h"
#include "platform/plugin_registry.h"

// Desktop notifications through the freedesktop notification service on the session bus.
class DesktopNotifications final : public LocalNotifications {
public:
    bool show(const QString& title, const QString& body) override;
};

class LocalNotificationsPlugin final : public Plugin {
public:
    QString name() const override { return QStringLiteral("local_notifications"); }
    void registerWith(PluginRegistrar& registrar) override;
};
