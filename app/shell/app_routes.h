#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The route table of the navigator and the rules of the navigation shell around it.
namespace routes {

inline constexpr char kSplash[] = "/";
inline constexpr char kHome[] = "/home";
inline constexpr char kGame[] = "/game";
inline constexpr char kSettings[] = "/settings";
inline constexpr char kLeaderboard[] = "/leaderboard";
inline constexpr char kProfile[] = "/profile";
inline constexpr char kHistory[] = "/history";
inline constexpr char kAnalysis[] = "/analysis";

// Width (logical pixels) from which the shell shows the side rail instead of the bottom bar.
inline constexpr double kRailBreakpoint = 900;
inline constexpr double kRailWidth = 232;

// Shell destinations, in rail order.
enum class Destination { home, play, analysis, learn, leaderboard, history, profile, settings };

struct DestinationInfo {
    Destination destination;
    const char* key;   // "home", "play", …
    const char* route; // empty for `learn`, which opens the web site
    const char* icon;  // outlined form; the filled form drops "_outlined"
};

const QList<DestinationInfo>& destinations();
// The bottom bar's five, in order: home, play, leaderboard, profile, settings.
const QList<Destination>& barDestinations();

// An empty name becomes "/", a name without a leading "/" gets one.
QString normalizeAppRoute(const QString& name);
// The route stack the navigator starts with for an initial name.
QStringList initialRouteStackFor(const QString& name);
// The name a route is built under: a name of the table as it is, anything else "/home".
QString canonicalRoute(const QString& name);

// The site's home page ("/" in Turkish, "/en" otherwise) or its learning page ("/ogren",
// "/en/learn") under `origin`.
QString siteUri(const QString& origin, const QString& languageCode, bool learn = false);

// The first destination whose route is `currentRoute`.
std::optional<Destination> selectedDestination(const QString& currentRoute);

// What selecting a destination's route does to a stack of route names (bottom first, "" for an
// unnamed route).
struct GoPlan {
    enum Kind { stay, popTo, pushAbove };
    Kind kind = stay;
    // popTo: the index that becomes the top; pushAbove: the index the new route goes above
    // (everything higher is removed first).
    int index = -1;
};
GoPlan planGo(const QStringList& stack, const QString& currentRoute, const QString& route);

} // namespace routes

// The route rules for views: `AppRoutes` in QML.
class AppRoutes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double railBreakpoint READ railBreakpoint CONSTANT)
    Q_PROPERTY(double railWidth READ railWidth CONSTANT)
    Q_PROPERTY(QString siteOrigin READ siteOrigin WRITE setSiteOrigin NOTIFY siteOriginChanged)

public:
    explicit AppRoutes(QObject* parent = nullptr);

    double railBreakpoint() const { return routes::kRailBreakpoint; }
    double railWidth() const { return routes::kRailWidth; }
    const QString& siteOrigin() const { return m_siteOrigin; }
    void setSiteOrigin(const QString& origin);

    Q_INVOKABLE QString normalize(const QString& name) const;
    Q_INVOKABLE QStringList initialStack(const QString& name) const;
    Q_INVOKABLE QString canonical(const QString& name) const;
    Q_INVOKABLE QString siteUri(const QString& languageCode, bool learn = false) const;
    Q_INVOKABLE bool useRail(double width) const { return width >= routes::kRailBreakpoint; }
    // Opens the site's home or learning page in the system browser through the URL launcher.
    Q_INVOKABLE void openSite(const QString& languageCode, bool learn = false) const;

    // Destinations of the rail and the bar as { key, route, icon, external }.
    Q_INVOKABLE QVariantList railDestinations() const;
    Q_INVOKABLE QVariantList barDestinations() const;
    // Key of the destination selected for a route, "" for none.
    Q_INVOKABLE QString selectedKey(const QString& currentRoute) const;
    // The bar item marked selected, and whether its indicator shows: when the selected
    // destination is not in the bar, the first item is marked with an invisible indicator.
    Q_INVOKABLE int barIndex(const QString& currentRoute) const;
    Q_INVOKABLE bool barIndicatorVisible(const QString& currentRoute) const;
    // { kind: "stay" | "popTo" | "pushAbove", index }.
    Q_INVOKABLE QVariantMap planGo(const QStringList& stack, const QString& currentRoute,
                                   const QString& route) const;

signals:
    void siteOriginChanged();

private:
    QString m_siteOrigin;
};

// Small layout helpers shared by content screens: `AppTokens` in QML.
class AppTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // { horizontal, vertical }: 24 and 32 at 600 and wider, else 16 and 24.
    Q_INVOKABLE static QVariantMap screenPadding(double width);
};
