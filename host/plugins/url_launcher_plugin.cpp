/*
 * Opens only valid http and https URLs with the desktop's default handler, and gives that launcher
 * to the registrar.
 */
#include "plugins/url_launcher_plugin.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::open(const QUrl& url) {
    if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http")) return false;
    return QDesktopServices::openUrl(url);
}

void UrlLauncherPlugin::registerWith(PluginRegistrar& registrar) {
    registrar.provideUrlLauncher(std::make_unique<DesktopUrlLauncher>());
}
