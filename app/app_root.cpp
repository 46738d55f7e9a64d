/*
 * Builds and holds the application's root object. Each long-lived service is created on first
 * request and cached, so the start-up sequence, telemetry, the session and QML all share one
 * instance of each. create() makes the root, then starts the start-up sequence, telemetry with the
 * GUI life-cycle, the screen observer and the update checks, in that order. Readiness is a one-way
 * flag, set when the start-up handle finishes. loadAppEntry asks the secure store for the start-up
 * keys before it loads the QML entry, so that the store answers while the QML is compiled.
 */
#include "app_root.h"

#include "app_bootstrap.h"
#include "build_config.h"
#include "features/auth/account_auth_service.h"
#include "features/auth/account_session.h"
#include "features/inbox/notification_inbox.h"
#include "features/update/update_applier.h"
#include "features/update/update_check_schedule.h"
#include "features/update/update_controller.h"
#include "features/update/version_service.h"
#include "platform/app_directories.h"
#include "platform/app_lifecycle.h"
#include "platform/plugin_registry.h"
#include "platform/secure_store.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/cookie_store.h"
#include "services/offline_game_queue.h"
#include "services/settings/app_settings.h"
#include "services/usage_telemetry.h"
#include "shell/shell_route_observer.h"
#include "theme/app_fonts.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QUrl>

namespace {

// What start-up reads from the secure store, in about the order it reads it.
QStringList startupSecureKeys() {
    QStringList keys = AppSettings::storedKeys();
    keys << QLatin1String(kInboxSeenIdsKey) << QLatin1String(features::auth::kModeKey)
         << QLatin1String(features::auth::kTokenKey) << QLatin1String(features::auth::kUsernameKey)
         << QLatin1String(PersistentCookieStore::kKeyName)
         << QLatin1String(services::kOfflineGameQueueKey);
    return keys;
}

// The session's HTTP client, with its cookies in the platform's application support folder.
QCoro::Task<std::shared_ptr<HttpClient>> makeAuthClient(SecureStore* store) {
    const StandardAppDirectories directories;
    co_return co_await createAuthClient(directories, store);
}

// The process-wide updater, made on first use: the inbox hears of the soft release it offers.
UpdateController& appUpdateController() {
    // A function-local static, so the controller is built on the first call and is then shared,
    // for the rest of the process, by every root and by the inbox callback.
    static UpdateController* controller = new UpdateController(
        defaultUpdateApplier(),
        [](std::optional<ReleaseInfo> release) -> QCoro::Task<void> {
            co_await appInbox().refresh(std::move(release));
        },
        [] { return std::make_shared<VersionService>(); });
    return *controller;
}

} // namespace

BrevaneApp::BrevaneApp(SecureStore* store, QString apiBase, QObject* parent)
    : QObject(parent), m_store(store), m_storage(store), m_apiBase(std::move(apiBase)) {}

// The services are shared with a start-up sequence that may still be running: the settings are
// never disposed, only released; the session service stops announcing and closes its client.
BrevaneApp::~BrevaneApp() {
    // The screen observer goes before the route observer, a child, is deleted.
    if (m_routeObserver) m_routeObserver->disconnect(this);
    if (m_telemetry) m_telemetry->dispose();
    if (m_uiAuthService) m_uiAuthService->dispose();
    if (m_onlineAuth) m_onlineAuth->dispose();
}

BrevaneApp* BrevaneApp::create(QQmlEngine*, QJSEngine*) {
    auto* app = new BrevaneApp(PluginRegistry::instance().secureStore(), BuildConfig::apiBase());
    app->initialise();
    auto* lifecycle = new GuiAppLifecycle(app);
    // Telemetry must be made here, with the life-cycle, before screenObserver() asks for it
    // without one: the first call fixes the life-cycle that telemetry keeps.
    app->usageTelemetry(lifecycle)->start();
    app->screenObserver();
    startUpdateChecks(appUpdateController(), lifecycle);
    return app;
}

std::shared_ptr<AppSettings> BrevaneApp::settings() {
    if (!m_settings) {
        m_settings = std::make_shared<AppSettings>(m_storage, m_apiBase);
        // The object reaches QML through the settings property; C++ ownership keeps the QML engine
        // from deleting an object that the shared pointer owns.
        QQmlEngine::setObjectOwnership(m_settings.get(), QQmlEngine::CppOwnership);
    }
    return m_settings;
}

std::shared_ptr<services::AuthService> BrevaneApp::onlineAuth() {
    if (!m_onlineAuth) {
        SecureStore* store = m_store;
        // The client factory captures only the store pointer, not the root; the client itself is
        // made only when the factory is called.
        m_onlineAuth = std::make_shared<services::AuthService>(
            [store] { return makeAuthClient(store); }, m_apiBase);
    }
    return m_onlineAuth;
}

std::shared_ptr<features::auth::AuthService> BrevaneApp::uiAuthService() {
    if (!m_uiAuthService) {
        auto online = onlineAuth();
        // Needs the session service and the settings' service address, so asking for this one
        // creates both of them first.
        m_uiAuthService =
            std::make_shared<features::auth::AuthService>(settings()->apiBase(), *online, m_store);
    }
    return m_uiAuthService;
}

StartupHandle* BrevaneApp::bootstrap() {
    if (!m_bootstrap) {
        auto settings = this->settings();
        auto online = onlineAuth();
        auto account = uiAuthService();
        // Built once: later calls, including the one from the telemetry, return the same handle
        // and never start a second sequence. The handle is a child of the root.
        m_bootstrap = new StartupHandle(
            bootstrapApp(std::move(online), std::move(settings), std::move(account)), this);
    }
    return m_bootstrap;
}

services::UsageTelemetry* BrevaneApp::usageTelemetry(AppLifecycle* lifecycle) {
    if (!m_telemetry)
        m_telemetry = new services::UsageTelemetry(settings(), bootstrap(), lifecycle, this);
    return m_telemetry;
}

services::UsageScreenObserver* BrevaneApp::screenObserver() {
    if (!m_screenObserver) {
        m_screenObserver = std::make_unique<services::UsageScreenObserver>(usageTelemetry());
        // The connections last as long as the root; the route observer is created here if it does
        // not exist yet.
        observeScreens(*routeObserver(), *m_screenObserver, this);
    }
    return m_screenObserver.get();
}

ShellRouteObserver* BrevaneApp::routeObserver() {
    if (!m_routeObserver) m_routeObserver = new ShellRouteObserver(this);
    return m_routeObserver;
}

AccountSession* BrevaneApp::account() {
    if (!m_account) m_account = new AccountSession(uiAuthService(), onlineAuth(), settings(), this);
    return m_account;
}

UpdateController* BrevaneApp::updates() {
    return &appUpdateController();
}

NotificationInbox* BrevaneApp::inbox() {
    return &appInbox();
}

void BrevaneApp::initialise() {
    StartupHandle* startup = bootstrap();
    connect(startup, &StartupHandle::finished, this, &BrevaneApp::onStartupFinished);
    // The sequence may have ended before the connection was made, and then its signal is never
    // seen; the check in onStartupFinished makes a second call harmless.
    if (startup->isFinished()) onStartupFinished();
}

void BrevaneApp::onStartupFinished() {
    // Ready only goes from false to true, so readyChanged is emitted at most once.
    if (m_ready) return;
    m_ready = true;
    emit readyChanged();
}

void observeScreens(ShellRouteObserver& routes, services::UsageScreenObserver& screens,
                    QObject* context) {
    // Every route the navigator holds is a full page; dialogs and menus are not routes here.
    QObject::connect(&routes, &ShellRouteObserver::routePushed, context,
                     [&screens](const QString& name) { screens.didPush(name, true); });
    QObject::connect(&routes, &ShellRouteObserver::routePopped, context,
                     [&screens](const QString& name) { screens.didPop(name, true); });
    QObject::connect(&routes, &ShellRouteObserver::routeReplaced, context,
                     [&screens](const QString& name) { screens.didReplace(name, true); });
}

void loadAppEntry(QQmlApplicationEngine& engine) {
    // The keyring answers while the QML below is compiled.
    if (SecureStore* store = PluginRegistry::instance().secureStore())
        store->prefetch(startupSecureKeys());
    AppFonts::startLoading();
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Brevane/Main.qml")));
}
