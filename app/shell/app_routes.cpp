/*
 * Holds the shell's route table and navigation rules as free functions in routes, and exposes them
 * to QML through the AppRoutes singleton, whose only state is the site origin. Views ask it for
 * the navigator's initial stack, for the destinations of the rail and the bar, for which
 * destination is selected, and for a plan of what selecting a route does to the stack; the view
 * then carries out that plan. AppTokens adds width-based padding for content screens.
 */
#include "shell/app_routes.h"

#include "build_config.h"
#include "platform/plugin_registry.h"
#include "platform/url_launcher.h"

#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>
#include <array>

namespace routes {

const QList<DestinationInfo>& destinations() {
    // Entries are in rail order, and infoOf and selectedDestination scan this list. learn's route
    // is empty, and selectedDestination refuses an empty route first, so learn is never selected.
    static const QList<DestinationInfo> list{
        {Destination::home, "home", kHome, "dashboard_outlined"},
        {Destination::play, "play", kGame, "play_circle_outlined"},
        {Destination::analysis, "analysis", kAnalysis, "insights_outlined"},
        {Destination::learn, "learn", "", "school_outlined"},
        {Destination::leaderboard, "leaderboard", kLeaderboard, "emoji_events_outlined"},
        {Destination::history, "history", kHistory, "history"},
        {Destination::profile, "profile", kProfile, "person_outlined"},
        {Destination::settings, "settings", kSettings, "settings_outlined"},
    };
    return list;
}

const QList<Destination>& barDestinations() {
    static const QList<Destination> list{Destination::home, Destination::play,
                                         Destination::leaderboard, Destination::profile,
                                         Destination::settings};
    return list;
}

QString normalizeAppRoute(const QString& name) {
    // For example, "game" becomes "/game", while "/game" is returned unchanged.
    if (name.isEmpty()) return QString::fromLatin1(kSplash);
    if (!name.startsWith(QLatin1Char('/'))) return QLatin1Char('/') + name;
    return name;
}

QStringList initialRouteStackFor(const QString& name) {
    const QString route = normalizeAppRoute(name);
    // Routes listed here start as home plus the route, so "settings" gives ["/home", "/settings"].
    // The splash route starts alone, and any other name, such as "/unknown", starts at home only.
    static const std::array kAboveHome{kSettings, kGame,    kLeaderboard,
                                       kHistory,  kProfile, kAnalysis};
    for (const char* candidate : kAboveHome)
        if (route == QLatin1String(candidate)) return {QString::fromLatin1(kHome), route};
    if (route == QLatin1String(kSplash)) return {route};
    return {QString::fromLatin1(kHome)};
}

QString canonicalRoute(const QString& name) {
    // No normalization happens here, so "game" without a leading slash becomes "/home".
    static const std::array kTable{kSplash,      kHome,    kGame,    kSettings,
                                   kLeaderboard, kProfile, kHistory, kAnalysis};
    for (const char* candidate : kTable)
        if (name == QLatin1String(candidate)) return name;
    return QString::fromLatin1(kHome);
}

QString siteUri(const QString& origin, const QString& languageCode, bool learn) {
    const bool turkish = languageCode == QLatin1String("tr");
    QString base = origin;
    // All trailing slashes are removed, so an origin ending in "//" gives the same result as one
    // with none.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (learn) return base + (turkish ? QStringLiteral("/ogren") : QStringLiteral("/en/learn"));
    // With "tr" the result is the origin plus "/"; with any other language code it is the origin
    // plus "/en".
    return base + (turkish ? QStringLiteral("/") : QStringLiteral("/en"));
}

std::optional<Destination> selectedDestination(const QString& currentRoute) {
    if (currentRoute.isEmpty()) return std::nullopt;
    for (const DestinationInfo& info : destinations())
        if (currentRoute == QLatin1String(info.route)) return info.destination;
    return std::nullopt;
}

GoPlan planGo(const QStringList& stack, const QString& currentRoute, const QString& route) {
    // Gives stay with index -1 for an empty stack, an empty route, or a route that is already
    // current.
    if (stack.isEmpty() || route.isEmpty() || route == currentRoute) return {};
    // The home route (or, without one, the first route) is kept; everything above it goes.
    int keep = 0;
    // Searches from the top down to index 1, so index 0 is the fallback. For example, ["/home",
    // "/game", "/home", "/history"] keeps 2, the topmost home.
    for (int i = int(stack.size()) - 1; i > 0; --i) {
        if (stack.at(i) == QLatin1String(kHome)) {
            keep = i;
            break;
        }
    }
    // Going home pops back to the kept index; any other route is pushed above it. For example,
    // ["/home", "/game"] with "/profile" gives pushAbove 0, which removes "/game" first.
    if (route == QLatin1String(kHome)) return {GoPlan::popTo, keep};
    return {GoPlan::pushAbove, keep};
}

} // namespace routes

namespace {

// external is true only for learn, which opens the site instead of a route.
QVariantMap describe(const routes::DestinationInfo& info) {
    return {{QStringLiteral("key"), QString::fromLatin1(info.key)},
            {QStringLiteral("route"), QString::fromLatin1(info.route)},
            {QStringLiteral("icon"), QString::fromLatin1(info.icon)},
            {QStringLiteral("external"), info.destination == routes::Destination::learn}};
}

const routes::DestinationInfo& infoOf(routes::Destination destination) {
    for (const auto& info : routes::destinations())
        if (info.destination == destination) return info;
    // Every Destination value has an entry in the list, so this fallback to the first entry is
    // only reached for a value outside the enum.
    return routes::destinations().first();
}

} // namespace

// The origin starts as the build's site URL, and QML can replace it through siteOrigin.
AppRoutes::AppRoutes(QObject* parent) : QObject(parent), m_siteOrigin(BuildConfig::siteUrl()) {}

void AppRoutes::setSiteOrigin(const QString& origin) {
    // Assigning the same origin emits no change signal.
    if (origin == m_siteOrigin) return;
    m_siteOrigin = origin;
    emit siteOriginChanged();
}

QString AppRoutes::normalize(const QString& name) const {
    return routes::normalizeAppRoute(name);
}

QStringList AppRoutes::initialStack(const QString& name) const {
    return routes::initialRouteStackFor(name);
}

QString AppRoutes::canonical(const QString& name) const {
    return routes::canonicalRoute(name);
}

QString AppRoutes::siteUri(const QString& languageCode, bool learn) const {
    return routes::siteUri(m_siteOrigin, languageCode, learn);
}

void AppRoutes::openSite(const QString& languageCode, bool learn) const {
    const QUrl url(siteUri(languageCode, learn));
    // A registered URL launcher takes precedence; without one, the desktop services open the URL.
    if (UrlLauncher* launcher = PluginRegistry::instance().urlLauncher())
        launcher->open(url);
    else
        QDesktopServices::openUrl(url);
}

QVariantList AppRoutes::railDestinations() const {
    QVariantList list;
    for (const auto& info : routes::destinations())
        list.append(describe(info));
    return list;
}

QVariantList AppRoutes::barDestinations() const {
    QVariantList list;
    for (routes::Destination destination : routes::barDestinations())
        list.append(describe(infoOf(destination)));
    return list;
}

QString AppRoutes::selectedKey(const QString& currentRoute) const {
    const auto selected = routes::selectedDestination(currentRoute);
    return selected ? QString::fromLatin1(infoOf(*selected).key) : QString();
}

int AppRoutes::barIndex(const QString& currentRoute) const {
    const auto selected = routes::selectedDestination(currentRoute);
    if (!selected) return 0;
    // indexOf gives -1 for a destination outside the bar, such as analysis, and max turns that
    // into 0.
    return std::max<int>(0, int(routes::barDestinations().indexOf(*selected)));
}

bool AppRoutes::barIndicatorVisible(const QString& currentRoute) const {
    const auto selected = routes::selectedDestination(currentRoute);
    return selected && routes::barDestinations().contains(*selected);
}

QVariantMap AppRoutes::planGo(const QStringList& stack, const QString& currentRoute,
                              const QString& route) const {
    const routes::GoPlan plan = routes::planGo(stack, currentRoute, route);
    // kKinds is indexed by GoPlan::Kind, so its order must match stay, popTo and pushAbove.
    static const char* const kKinds[] = {"stay", "popTo", "pushAbove"};
    return {{QStringLiteral("kind"), QString::fromLatin1(kKinds[plan.kind])},
            {QStringLiteral("index"), plan.index}};
}

QVariantMap AppTokens::screenPadding(double width) {
    // A width of exactly 600 counts as wide.
    const bool wide = width >= 600;
    return {{QStringLiteral("horizontal"), wide ? 24 : 16},
            {QStringLiteral("vertical"), wide ? 32 : 24}};
}
