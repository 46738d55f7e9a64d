/*
 * Builds each platform plug-in on the stack and adds it to the registry, with the desktop shell
 * added last.
 */
#include "plugins/generated_plugin_registrant.h"

#include "plugins/audio_playback_plugin.h"
#include "plugins/desktop_shell_plugin.h"
#include "plugins/local_notifications_plugin.h"
#include "plugins/secure_storage_plugin.h"
#include "plugins/url_launcher_plugin.h"

void RegisterGeneratedPlugins(PluginRegistry& registry) {
    // These plug-ins are locals that end when this function returns.
    AudioPlaybackPlugin audio;
    LocalNotificationsPlugin notifications;
    SecureStoragePlugin secureStorage;
    UrlLauncherPlugin urlLauncher;
    registry.add(audio);
    registry.add(notifications);
    registry.add(secureStorage);
    registry.add(urlLauncher);
    DesktopShellPlugin desktopShell;
    registry.add(desktopShell);
}
