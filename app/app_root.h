#pragma once

#include "services/settings/secure_settings_storage.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class AccountSession;
class AppLifecycle;
class AppSettings;
class NotificationInbox;
class QJSEngine;
class QQmlApplicationEngine;
class QQmlEngine;
class SecureStore;
class ShellRouteObserver;
class StartupHandle;
class UpdateController;

namespace services {
class AuthService;
class UsageScreenObserver;
class UsageTelemetry;
} // namespace services
namespace features::auth {
class AuthService;
}

// The root application object: owns the long-lived services, runs the start-up sequence and
// tells the root view when it may mount the navigator. Long-lived services are created on first
// use, each once, and kept for the life of the program.
class BrevaneApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("services/settings/app_settings.h")
    Q_MOC_INCLUDE("core/startup_handle.h")
    Q_PROPERTY(AppSettings* settings READ settingsObject CONSTANT)
    Q_PROPERTY(StartupHandle* startup READ bootstrap CONSTANT)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    // The navigation shell: the route mirror and the session as the screens see it.
    Q_MOC_INCLUDE("shell/shell_route_observer.h")
    Q_MOC_INCLUDE("features/auth/account_session.h")
    Q_PROPERTY(ShellRouteObserver* routeObserver READ routeObserver CONSTANT)
    Q_PROPERTY(AccountSession* account READ account CONSTANT)
    // The process-wide update state and inbox, for the update gate, the banner and the bell.
    Q_MOC_INCLUDE("features/update/update_controller.h")
    Q_MOC_INCLUDE("features/inbox/notification_inbox.h")
    Q_PROPERTY(UpdateController* updates READ updates CONSTANT)
    Q_PROPERTY(NotificationInbox* inbox READ inbox CONSTANT)

public:
    // `store` is the platform secure store (none when the desktop has none); `apiBase` the
    // service every REST call goes to.
    BrevaneApp(SecureStore* store, QString apiBase, QObject* parent = nullptr);
    ~BrevaneApp() override;

    // The instance QML uses, over the host's platform plug-ins and the built-in service address.
    static BrevaneApp* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Starts the start-up sequence (creating what it needs) and waits for its end to become ready.
    void initialise();

    std::shared_ptr<AppSettings> settings();
    // The session service: the side that talks to the game service, and the player's session
    // that the screens use.
    std::shared_ptr<services::AuthService> onlineAuth();
    std::shared_ptr<features::auth::AuthService> uiAuthService();
    StartupHandle* bootstrap();
    bool isReady() const { return m_ready; }
    ShellRouteObserver* routeObserver();
    // Usage reports; made on first use with the life-cycle given then.
    services::UsageTelemetry* usageTelemetry(AppLifecycle* lifecycle = nullptr);
    // Reports the screens the navigator shows to the usage telemetry.
    services::UsageScreenObserver* screenObserver();
    AccountSession* account();
    UpdateController* updates();
    NotificationInbox* inbox();

signals:
    void readyChanged();

private:
    AppSettings* settingsObject() { return settings().get(); }
    void onStartupFinished();

    SecureStore* const m_store;
    const SecureSettingsStorage m_storage;
    const QString m_apiBase;
    bool m_ready = false;
    std::shared_ptr<AppSettings> m_settings;
    std::shared_ptr<services::AuthService> m_onlineAuth;
    std::shared_ptr<features::auth::AuthService> m_uiAuthService;
    StartupHandle* m_bootstrap = nullptr;
    ShellRouteObserver* m_routeObserver = nullptr;
    services::UsageTelemetry* m_telemetry = nullptr;
    std::unique_ptr<services::UsageScreenObserver> m_screenObserver;
    AccountSession* m_account = nullptr;
};

// Lets `screens` follow the screens that `routes` sees shown, for as long as `context` lives.
void observeScreens(ShellRouteObserver& routes, services::UsageScreenObserver& screens,
                    QObject* context);

// Loads the App's QML entry into the host's engine.
void loadAppEntry(QQmlApplicationEngine& engine);
