#pragma once

#include "build_config.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppLifecycle;
class AppSettings;
class HttpClient;
class StartupHandle;

namespace services {

// The platform's name in usage reports: "macOS", "Linux"; none on a platform without one.
std::optional<QString> usagePlatformName();
// "tr-TR", "en-US", "de-AT", "fr": the chosen locale's language (else the platform's) with a
// region.
// Locales are names such as "tr", "tr_TR" or "tr-TR".
QString usageLanguageTag(const std::optional<QString>& chosenLocale, const QString& platformLocale);
std::optional<QString> usageUserAgent(const QString& platformName, const QString& version,
                                      const std::optional<QString>& androidRelease);

// Anonymous usage reports to the analytics endpoint: a page view per main screen reached and a
// heartbeat every minute in the foreground, only with the player's consent.
class UsageTelemetry : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString endpoint = BuildConfig::analyticsUrl(); // the ".../api/send" address
        QString siteId = BuildConfig::analyticsSiteId();
        QString hostname = BuildConfig::analyticsHostname();
        std::optional<QString> platformName = usagePlatformName();
        std::chrono::milliseconds heartbeat = std::chrono::seconds(60);
        std::chrono::milliseconds requestLimit = std::chrono::seconds(5);
        std::function<QSize()> windowSize; // default: the first application window
        std::function<QString()> platformLocale = [] { return QLocale::system().name(); };
    };

    UsageTelemetry(std::shared_ptr<AppSettings> settings, StartupHandle* startup,
                   AppLifecycle* lifecycle, Options options, QObject* parent = nullptr);
    UsageTelemetry(std::shared_ptr<AppSettings> settings, StartupHandle* startup,
                   AppLifecycle* lifecycle, QObject* parent = nullptr)
        : UsageTelemetry(std::move(settings), startup, lifecycle, Options{}, parent) {}
    ~UsageTelemetry() override;

    void start();
    void trackScreen(QString routeName, QString title);
    void sendHeartbeat();
    void dispose();

    bool heartbeatRunning() const { return m_heartbeat != nullptr; }

private:
    void onLifecycle(int state);
    void startHeartbeat();
    void stopHeartbeat();
    QCoro::Task<void> send(std::optional<QString> eventName);

    std::shared_ptr<AppSettings> m_settings;
    QPointer<StartupHandle> m_startup;
    QPointer<AppLifecycle> m_lifecycle;
    Options m_options;
    std::shared_ptr<HttpClient> m_client;
    bool m_started = false;
    QTimer* m_heartbeat = nullptr;
    std::optional<QString> m_userAgent;
    bool m_userAgentKnown = false;
    std::optional<QString> m_currentUrl;
    std::optional<QString> m_currentTitle;
    QMetaObject::Connection m_lifecycleConnection;
};

// Feeds the navigator's page changes to the telemetry: only full pages of the main routes.
class UsageScreenObserver {
public:
    explicit UsageScreenObserver(UsageTelemetry* telemetry) : m_telemetry(telemetry) {}
    void didPush(const QString& routeName, bool isPage);
    // `visibleRouteName`: the page shown again after the pop.
    void didPop(const QString& visibleRouteName, bool isPage);
    void didReplace(const QString& newRouteName, bool isPage);

    // The title of a reported route, or nothing for a route that is not reported.
    static std::optional<QString> titleFor(const QString& routeName);

private:
    void report(const QString& routeName, bool isPage);
    QPointer<UsageTelemetry> m_telemetry;
};

} // namespace services
