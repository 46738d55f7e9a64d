/*
 * Declares the desktop URL launcher and the plugin named "url_launcher" that hands one to the
 * registrar when registered.
 */
#pragma once

#include "platform/plugin_registry.h"
#include "platform/url_launcher.h"

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool open(const QUrl& url) override;
};

class UrlLauncherPlugin final : public Plugin {
public:
    QString name() const override { return QStringLiteral("url_launcher"); }
    void registerWith(PluginRegistrar& registrar) override;
};
