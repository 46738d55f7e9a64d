/*
 * Builds the profile screen's texts and four rating tiles from the account session, and runs its
 * account actions: loading ratings, the account web page, sign-in follow-up and logout. loadTask
 * fetches the player's ratings through the session's token provider with a short-lived rating
 * service, and only the latest load, per its ScreenLoad ticket, stores them. The tiles are rebuilt
 * on each read from the stored ratings and the loading state. Session and locale changes both
 * re-emit changed, so every bound text is read again.
 */
#include "features/profile/profile_screen_state.h"

#include "build_config.h"
#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "l10n/app_localizations.h"
#include "platform/plugin_registry.h"
#include "platform/url_launcher.h"
#include "services/token_provider.h"

#include <QDesktopServices>
#include <QUrl>
#include <cmath>

namespace {

struct CategoryInfo {
    const char* category;
    const char* icon;
};

// The tile order and each category's icon; tiles() always shows exactly these four, in this order.
constexpr CategoryInfo kCategories[] = {
    {"bullet", "bolt"}, {"blitz", "timer"}, {"rapid", "speed"}, {"classical", "hourglass_bottom"}};

QString categoryLabel(const QString& category) {
    if (category == QLatin1String("bullet")) return ProfileScreenState::tr("Bullet");
    if (category == QLatin1String("blitz")) return ProfileScreenState::tr("Blitz");
    if (category == QLatin1String("rapid")) return ProfileScreenState::tr("Rapid");
    // Any category other than the first three is labelled "Classical".
    return ProfileScreenState::tr("Classical");
}

} // namespace

ProfileScreenState::ProfileScreenState(QObject* parent) : QObject(parent) {
    connect(AppLocalizations::instance(), &AppLocalizations::localeChanged, this,
            &ProfileScreenState::changed);
}

void ProfileScreenState::setSession(AccountSession* session) {
    if (session == m_session) return;
    // Removes the previous session's link so only the current one drives changed.
    disconnect(m_sessionConnection);
    m_session = session;
    if (session)
        m_sessionConnection =
            connect(session, &AccountSession::changed, this, &ProfileScreenState::changed);
    emit sessionChanged();
    emit changed();
}

QString ProfileScreenState::mode() const {
    // Without a session the mode is "none", which is neither registered nor guest.
    return m_session ? m_session->mode() : QStringLiteral("none");
}

QString ProfileScreenState::title() const {
    if (registered()) {
        const QString name = m_session->username();
        // A registered player with an empty username is titled "Profile".
        return name.isEmpty() ? tr("Profile") : name;
    }
    if (guest()) return tr("Guest player");
    return tr("You are not signed in");
}

QString ProfileScreenState::subtitle() const {
    if (registered()) return {};
    if (guest())
        return tr("Your rating is kept on this device as a guest. Create an account so your rating "
                  "and history follow you everywhere.");
    return tr("Log in or create an account to keep your rating and play on every device.");
}

QString ProfileScreenState::avatarLetter() const {
    const QString text = title();
    // Uses the first character of the title, upper-cased, e.g. "deniz" gives "D"; "?" shows only
    // for an empty title.
    return text.isEmpty() ? QStringLiteral("?") : text.left(1).toUpper();
}

QVariantMap ProfileScreenState::tileFor(const QString& category,
                                        const std::optional<services::UserRating>& rating,
                                        bool loading) {
    QString value;
    if (loading)
        value = QStringLiteral("…");
    else if (!rating)
        value = QStringLiteral("—");
    else
        value = QString::number(static_cast<qint64>(std::round(rating->rating)));
    QString line;
    // Without a rating the line reads "No rated games yet", even while the value shows "…".
    if (!rating) {
        line = tr("No rated games yet");
    } else {
        //: Rated games played in one category.
        QStringList parts{tr("%n games", nullptr, rating->gamesPlayed)};
        if (rating->isProvisional) parts << tr("provisional");
        if (rating->rank > 0) parts << QLatin1Char('#') + QString::number(rating->rank);
        line = parts.join(QStringLiteral(" · "));
    }
    QString icon;
    for (const auto& info : kCategories)
        if (category == QLatin1String(info.category)) icon = QLatin1String(info.icon);
    return {{QStringLiteral("category"), category},
            {QStringLiteral("label"), categoryLabel(category)},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("value"), value},
            {QStringLiteral("line"), line}};
}

QVariantList ProfileScreenState::tiles() const {
    QVariantList list;
    for (const auto& info : kCategories) {
        const QString category = QLatin1String(info.category);
        std::optional<services::UserRating> rating;
        // Takes the first rating of each category; with no ratings stored every tile shows "—" or
        // "…".
        if (m_ratings)
            for (const auto& r : *m_ratings)
                if (r.category == category) {
                    rating = r;
                    break;
                }
        list.append(tileFor(category, rating, m_load.loading()));
    }
    return list;
}

QString ProfileScreenState::accountPageUrl(const QString& apiBase, const QString& languageCode) {
    // Only the exact code "tr" gets the Turkish page; any other code, "tr_TR" included, gets
    // "/en/account".
    return apiBase + (languageCode == QLatin1String("tr") ? QStringLiteral("/hesap")
                                                          : QStringLiteral("/en/account"));
}

void ProfileScreenState::load() {
    async::detached(loadTask());
}

QCoro::Task<void> ProfileScreenState::loadTask() {
    const ScreenLoad::Ticket load = m_load.begin();
    // When ratings are not shown, the stored ones are dropped and the load ends at once, without a
    // network call.
    if (!showRatings()) {
        m_ratings.reset();
        m_load.finish();
        emit changed();
        co_return;
    }
    emit changed();

    const auto account = m_session->service();
    // Without settings the base stays empty and is passed on as it is.
    const QString base = m_session->settings() ? m_session->settings()->apiBase() : QString();
    QList<services::UserRating> ratings;
    // A rating service for this one load; it closes its client whatever the outcome.
    const auto service = std::make_shared<services::RatingService>();
    std::function<QCoro::Task<QList<services::UserRating>>(QString)> send =
        [service, base](QString token) { return service->fetchMyRatings(token, base); };
    const std::function<bool(std::exception_ptr)> refused =
        services::isTokenRefusal<services::RatingException>;
    try {
        ratings = co_await services::withCurrentToken(
            std::shared_ptr<services::TokenProvider>(account), std::move(send), refused);
    } catch (...) {
        // A failed fetch stores an empty list, so the tiles show "—" and no error is reported.
        ratings.clear();
    }
    // The one-load service is closed before the current() check, so a superseded load still closes
    // its client.
    service->close();
    if (!load.current()) co_return;
    m_ratings = ratings;
    m_load.finish();
    emit changed();
}

void ProfileScreenState::accountScreenClosed(bool signedIn) {
    // A closed account screen without a sign-in changes nothing.
    if (!signedIn || !m_session) return;
    if (AppSettings* settings = m_session->settings())
        async::detached(settings->hydrateFromServer());
    m_session->refresh();
    load();
}

void ProfileScreenState::manageAccount() {
    const QUrl url(
        accountPageUrl(BuildConfig::apiBase(), AppLocalizations::instance()->localeName()));
    // Prefers the platform's URL launcher and falls back to Qt's desktop services when none is
    // registered.
    if (UrlLauncher* launcher = PluginRegistry::instance().urlLauncher())
        launcher->open(url);
    else
        QDesktopServices::openUrl(url);
}

void ProfileScreenState::logout() {
    async::detached(logoutTask());
}

QCoro::Task<void> ProfileScreenState::logoutTask() {
    if (!m_session) co_return;
    // Both objects are guarded because either may be destroyed during the logout call.
    const QPointer<ProfileScreenState> self(this);
    const QPointer<AccountSession> session(m_session);
    const auto account = m_session->service();
    try {
        co_await account->logout();
    } catch (...) {
        const QString text = failureText(std::current_exception());
        // A failed logout reports its text and leaves the session unrefreshed.
        if (self) emit self->message(text);
        co_return;
    }
    // The session is refreshed first so that the reload sees the signed-out state and clears the
    // ratings.
    if (session) session->refresh();
    if (self) self->load();
}
