/*
 * Builds anonymous usage events and posts them as JSON to the analytics endpoint. UsageTelemetry
 * sends a page view whenever trackScreen records a route, and a named heartbeat event from a timer
 * that runs only while the lifecycle reports a foreground state. Each send waits for startup and
 * for the install id, re-checks consent and that the object still exists after each wait, then
 * posts route, title, language tag, window size and version, dropping any failure.
 * UsageScreenObserver forwards navigator changes for a fixed set of main routes.
 */
#include "services/usage_telemetry.h"

#include "core/app_version.h"
#include "core/http_client.h"
#include "core/startup_handle.h"
#include "platform/app_lifecycle.h"
#include "services/settings/app_settings.h"

#include <QGuiApplication>
#include <QWindow>
#include <cmath>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

namespace services {

namespace {

QString currentLanguageCode(const QString& code) {
    // Older language codes map to their current ones, so "iw" and "he" report the same; anything
    // else is only lower-cased.
    static const QHash<QString, QString> replaced{{"iw", "he"}, {"in", "id"}, {"ji", "yi"},
                                                  {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"}};
    const QString lower = code.toLower();
    return replaced.value(lower, lower);
}

QString currentRegionCode(const QString& code) {
    // The same for regions: a withdrawn code such as "BU" becomes "MM", anything else is
    // upper-cased.
    static const QHash<QString, QString> replaced{{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                  {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
    const QString upper = code.toUpper();
    return replaced.value(upper, upper);
}

// "tr", "tr_TR", "tr-TR" → language and region (possibly empty).
std::pair<QString, QString> splitLocale(const QString& name) {
    // Dashes become underscores first and the region is the last part: "zh_Hant_TW" gives ("zh",
    // "TW"), an empty name gives two empty strings.
    const QStringList parts = QString(name).replace(u'-', u'_').split(u'_', Qt::SkipEmptyParts);
    return {parts.value(0), parts.size() > 1 ? parts.last() : QString()};
}

QSize firstWindowSize() {
    // Without a QGuiApplication or a window an invalid QSize (-1 by -1) comes back; send clamps it
    // to "0x0".
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const auto windows = QGuiApplication::topLevelWindows();
    if (windows.isEmpty()) return {};
    return windows.first()->size();
}

} // namespace

std::optional<QString> usagePlatformName() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return std::nullopt;
#endif
}

QString usageLanguageTag(const std::optional<QString>& chosenLocale, const QString& platform) {
    const auto [platformLanguage, platformRegion] = splitLocale(platform);
    QString language;
    QString region;
    // Example: chosen "de" on platform "de_AT": "de" has no region, the platform's language
    // matches, so the tag is "de-AT".
    if (chosenLocale && !chosenLocale->isEmpty()) {
        auto [chosenLanguage, chosenRegion] = splitLocale(*chosenLocale);
        language = currentLanguageCode(chosenLanguage);
        region = chosenRegion;
    } else {
        language = currentLanguageCode(platformLanguage);
    }
    // The platform's region is borrowed only for the same language; chosen "fr" on "tr_TR" gives
    // plain "fr".
    if (region.isEmpty() && currentLanguageCode(platformLanguage) == language)
        region = platformRegion;
    if (!region.isEmpty()) region = currentRegionCode(region);
    // A bare "tr" or "en" gets a default region: no chosen locale on platform "en" gives "en-US".
    if (region.isEmpty() && language == QLatin1String("tr")) region = QStringLiteral("TR");
    if (region.isEmpty() && language == QLatin1String("en")) region = QStringLiteral("US");
    return region.isEmpty() ? language : language + u'-' + region;
}

std::optional<QString> usageUserAgent(const QString& platformName, const QString& version,
                                      const std::optional<QString>& androidRelease) {
    QString system;
    // Only macOS, Windows, iOS and Android get a system part; any other name, "Linux" included,
    // yields none, and the request then carries no User-Agent header.
    if (platformName == QLatin1String("macOS"))
        system = QStringLiteral("Macintosh; Intel Mac OS X 10_15_7");
    else if (platformName == QLatin1String("Windows"))
        system = QStringLiteral("Windows NT 10.0; Win64; x64");
    else if (platformName == QLatin1String("iOS"))
        system = QStringLiteral("iPhone; CPU iPhone OS 17_0 like Mac OS X");
    else if (platformName == QLatin1String("Android"))
        system = androidRelease && !androidRelease->isEmpty()
                     ? QStringLiteral("Linux; Android ") + *androidRelease
                     : QStringLiteral("Linux; Android");
    else
        return std::nullopt;
    return QStringLiteral("Mozilla/5.0 (") + system + QStringLiteral(") Brevane/") + version;
}

UsageTelemetry::UsageTelemetry(std::shared_ptr<AppSettings> settings, StartupHandle* startup,
                               AppLifecycle* lifecycle, Options options, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_startup(startup), m_lifecycle(lifecycle),
      m_options(std::move(options)), m_client(std::make_shared<NetworkHttpClient>()) {
    // send calls windowSize unconditionally, so an unset one is replaced by the first-window
    // lookup.
    if (!m_options.windowSize) m_options.windowSize = firstWindowSize;
}

UsageTelemetry::~UsageTelemetry() {
    dispose();
}

void UsageTelemetry::start() {
    // Runs once; on a platform with no name nothing happens at all, not even the lifecycle
    // connection.
    if (!m_options.platformName || m_started) return;
    m_started = true;
    if (m_lifecycle)
        m_lifecycleConnection = connect(m_lifecycle, &AppLifecycle::stateChanged, this,
                                        [this](AppLifecycleState s) { onLifecycle(int(s)); });
    // Without a lifecycle source the state counts as unknown, which starts the heartbeat.
    const auto state = m_lifecycle ? m_lifecycle->state() : AppLifecycleState::unknown;
    if (state == AppLifecycleState::unknown || state == AppLifecycleState::resumed ||
        state == AppLifecycleState::inactive)
        startHeartbeat();
}

void UsageTelemetry::onLifecycle(int value) {
    const auto state = AppLifecycleState(value);
    // Any state other than resumed or inactive stops the heartbeat.
    if (state == AppLifecycleState::resumed || state == AppLifecycleState::inactive)
        startHeartbeat();
    else
        stopHeartbeat();
}

void UsageTelemetry::startHeartbeat() {
    // A second start while a timer exists keeps the running one.
    if (m_heartbeat) return;
    m_heartbeat = new QTimer(this);
    m_heartbeat->setInterval(m_options.heartbeat);
    connect(m_heartbeat, &QTimer::timeout, this, &UsageTelemetry::sendHeartbeat);
    m_heartbeat->start();
}

void UsageTelemetry::stopHeartbeat() {
    delete m_heartbeat;
    m_heartbeat = nullptr;
}

void UsageTelemetry::trackScreen(QString routeName, QString title) {
    m_currentUrl = std::move(routeName);
    m_currentTitle = std::move(title);
    send(std::nullopt); // owned by nothing: it checks the guard after every wait
}

void UsageTelemetry::sendHeartbeat() {
    send(QStringLiteral("heartbeat"));
}

void UsageTelemetry::dispose() {
    if (m_lifecycleConnection) disconnect(m_lifecycleConnection);
    stopHeartbeat();
    m_client->close();
}

QCoro::Task<void> UsageTelemetry::send(std::optional<QString> eventName) {
    try {
        if (!m_options.platformName) co_return;
        const QPointer<UsageTelemetry> self(this);
        if (m_startup && !m_startup->isFinished()) {
            const QPointer<StartupHandle> startup = m_startup;
            // Events raised during startup wait for its finished signal; this object may be gone
            // afterwards, hence the check.
            co_await qCoro(startup.data(), &StartupHandle::finished);
            if (!self) co_return;
        }
        // Nothing is sent before the first trackScreen, so heartbeats that fire earlier are
        // dropped.
        if (!m_settings->usageDataEnabled() || !m_currentUrl) co_return;
        // The User-Agent is worked out once; a missing one is remembered too, through
        // m_userAgentKnown.
        if (!m_userAgentKnown) {
            m_userAgent =
                usageUserAgent(*m_options.platformName, AppVersion::versionText(), std::nullopt);
            m_userAgentKnown = true;
        }
        // Local copies of the shared pointers keep the settings, and below the HTTP client, alive
        // across the waits even if this object is deleted meanwhile.
        const auto settings = m_settings;
        const QString installId = co_await settings->usageInstallId();
        // Consent is read again because it may have been withdrawn while the install id was
        // fetched.
        if (!self || !m_settings->usageDataEnabled()) co_return;

        using Json = nlohmann::ordered_json;
        const QSize size = m_options.windowSize();
        Json payload = Json::object();
        payload["website"] = m_options.siteId.toStdString();
        payload["hostname"] = m_options.hostname.toStdString();
        payload["url"] = m_currentUrl->toStdString();
        payload["title"] = m_currentTitle.value_or(QString()).toStdString();
        payload["language"] =
            usageLanguageTag(m_settings->locale(), m_options.platformLocale()).toStdString();
        payload["screen"] = QStringLiteral("%1x%2")
                                .arg(std::max(0, size.width()))
                                .arg(std::max(0, size.height()))
                                .toStdString();
        payload["id"] = installId.toStdString();
        // A page view carries no name; a heartbeat differs only by this field.
        if (eventName) payload["name"] = eventName->toStdString();
        payload["data"] = Json{{"version", AppVersion::versionText().toStdString()},
                               {"platform", m_options.platformName->toStdString()}};
        const Json body{{"type", "event"}, {"payload", std::move(payload)}};

        HeaderList headers{{"Content-Type", "application/json"}};
        if (m_userAgent) headers.append({"User-Agent", m_userAgent->toUtf8()});
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(m_options.endpoint);
        request.headers = std::move(headers);
        request.body = QByteArray::fromStdString(body.dump());
        request.timeout = m_options.requestLimit;
        const auto client = m_client;
        co_await client->send(std::move(request));
    } catch (...) {
        // An event that cannot be sent is lost.
    }
}

std::optional<QString> UsageScreenObserver::titleFor(const QString& routeName) {
    static const QHash<QString, QString> titles{
        {"/home", "Home"},         {"/game", "Game"},
        {"/settings", "Settings"}, {"/leaderboard", "Leaderboard"},
        {"/history", "History"},   {"/profile", "Profile"}};
    // Only these six routes are reported; any other route gets no title and so no event.
    auto it = titles.constFind(routeName);
    if (it == titles.constEnd()) return std::nullopt;
    return *it;
}

void UsageScreenObserver::report(const QString& routeName, bool isPage) {
    // Non-page routes are skipped, and so is everything once the telemetry object has been
    // deleted.
    if (!isPage || !m_telemetry) return;
    if (auto title = titleFor(routeName)) m_telemetry->trackScreen(routeName, *title);
}

void UsageScreenObserver::didPush(const QString& routeName, bool isPage) {
    report(routeName, isPage);
}
// The route shown again after a pop is reported, so returning to a page counts as another view.
void UsageScreenObserver::didPop(const QString& visibleRouteName, bool isPage) {
    report(visibleRouteName, isPage);
}
void UsageScreenObserver::didReplace(const QString& newRouteName, bool isPage) {
    report(newRouteName, isPage);
}

} // namespace services
