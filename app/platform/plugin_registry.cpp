/*
 * Fills one process-wide registry with platform services. add() gives a plug-in a registrar under
 * its name, and the plug-in calls the provide methods on it. The registry then owns each service
 * it was given.
 */
#include "platform/plugin_registry.h"

#include "platform/audio_playback.h"
#include "platform/clipboard.h"
#include "platform/detached_process.h"
#include "platform/local_notifications.h"
#include "platform/secure_store.h"
#include "platform/url_launcher.h"

PluginRegistrar::PluginRegistrar(PluginRegistry& registry, QString pluginName)
    : m_registry(registry), m_pluginName(std::move(pluginName)) {}

// Each provide call replaces, and so destroys, any service of the same kind given earlier; the
// last plug-in to provide one wins.
void PluginRegistrar::provideAudioPlayback(std::unique_ptr<AudioPlayback> audio) {
    m_registry.m_audio = std::move(audio);
}

void PluginRegistrar::provideLocalNotifications(std::unique_ptr<LocalNotifications> notifications) {
    m_registry.m_notifications = std::move(notifications);
}

void PluginRegistrar::provideSecureStore(std::unique_ptr<SecureStore> store) {
    m_registry.m_secureStore = std::move(store);
}

void PluginRegistrar::provideUrlLauncher(std::unique_ptr<UrlLauncher> launcher) {
    m_registry.m_urlLauncher = std::move(launcher);
}

void PluginRegistrar::provideClipboard(std::unique_ptr<Clipboard> clipboard) {
    m_registry.m_clipboard = std::move(clipboard);
}

void PluginRegistrar::provideDetachedProcess(std::unique_ptr<DetachedProcess> processes) {
    m_registry.m_detachedProcess = std::move(processes);
}

PluginRegistry::PluginRegistry() = default;
PluginRegistry::~PluginRegistry() = default;

PluginRegistry& PluginRegistry::instance() {
    // Built on first use and destroyed at program exit.
    static PluginRegistry registry;
    return registry;
}

PluginRegistrar PluginRegistry::registrarFor(const QString& pluginName) {
    return PluginRegistrar(*this, pluginName);
}

void PluginRegistry::add(Plugin& plugin) {
    PluginRegistrar registrar = registrarFor(plugin.name());
    plugin.registerWith(registrar);
    // The name is recorded after registerWith returns, even when the plug-in provided nothing.
    // Adding the same plug-in twice lists its name twice.
    m_registered.append(plugin.name());
}
