#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class AudioPlayback;
class Clipboard;
class DetachedProcess;
class LocalNotifications;
class SecureStore;
class UrlLauncher;
class PluginRegistry;

// What a plug-in receives to register itself: the registry, under the plug-in's name.
class PluginRegistrar {
public:
    PluginRegistrar(PluginRegistry& registry, QString pluginName);

    const QString& pluginName() const { return m_pluginName; }
    void provideAudioPlayback(std::unique_ptr<AudioPlayback> audio);
    void provideLocalNotifications(std::unique_ptr<LocalNotifications> notifications);
    void provideSecureStore(std::unique_ptr<SecureStore> store);
    void provideUrlLauncher(std::unique_ptr<UrlLauncher> launcher);
    void provideClipboard(std::unique_ptr<Clipboard> clipboard);
    void provideDetachedProcess(std::unique_ptr<DetachedProcess> processes);

private:
    PluginRegistry& m_registry;
    QString m_pluginName;
};

// A native plug-in that the host registers before the App's QML is loaded.
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual QString name() const = 0;
    virtual void registerWith(PluginRegistrar& registrar) = 0;
};

// The process-wide registry of platform plug-ins. The host fills it at start; the App's root
// object takes its services from it. Tests construct services with their own implementations
// and never touch the registry.
class PluginRegistry {
public:
    static PluginRegistry& instance();

    PluginRegistrar registrarFor(const QString& pluginName);
    void add(Plugin& plugin);

    // Names of the plug-ins in the order they registered.
    QStringList registeredPlugins() const { return m_registered; }

    AudioPlayback* audioPlayback() const { return m_audio.get(); }
    LocalNotifications* localNotifications() const { return m_notifications.get(); }
    SecureStore* secureStore() const { return m_secureStore.get(); }
    UrlLauncher* urlLauncher() const { return m_urlLauncher.get(); }
    Clipboard* clipboard() const { return m_clipboard.get(); }
    DetachedProcess* detachedProcess() const { return m_detachedProcess.get(); }

    PluginRegistry();
    ~PluginRegistry();

private:
    friend class PluginRegistrar;
    QStringList m_registered;
    std::unique_ptr<AudioPlayback> m_audio;
    std::unique_ptr<LocalNotifications> m_notifications;
    std::unique_ptr<SecureStore> m_secureStore;
    std::unique_ptr<UrlLauncher> m_urlLauncher;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<DetachedProcess> m_detachedProcess;
};
