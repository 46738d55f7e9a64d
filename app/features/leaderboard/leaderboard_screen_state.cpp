/*
 * Loads and presents the blitz leaderboard and the player's own blitz rating for QML, using a
 * rating service it owns. loadTask takes a ScreenLoad ticket, fetches the board at the chosen
 * limit, then, when the session has an account, the player's ratings through the current token;
 * only the latest load writes its result. Rows and the player line are built on each read, and a
 * locale change re-emits changed so the translated strings follow.
 */
#include "features/leaderboard/leaderboard_screen_state.h"

#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "l10n/app_localizations.h"
#include "services/player_name.h"
#include "services/token_provider.h"

#include <cmath>

namespace {

QString rounded(double rating) {
    // Rounds half away from zero before truncating to an integer, e.g. 1523.5 gives "1524".
    return QString::number(static_cast<qint64>(std::round(rating)));
}

// Shows a rating service error's own text and falls back to the shared failure text for any other
// error.
QString failureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const services::RatingException& e) {
        return e.text();
    } catch (...) {
    }
    return failureText(error);
}

} // namespace

LeaderboardScreenState::LeaderboardScreenState(QObject* parent)
    : QObject(parent), m_service(std::make_shared<services::RatingService>()) {
    // Re-emitting changed on a locale switch makes the bound rows and player line re-run tr().
    connect(AppLocalizations::instance(), &AppLocalizations::localeChanged, this,
            &LeaderboardScreenState::changed);
}

LeaderboardScreenState::~LeaderboardScreenState() {
    // The rating service is closed with the screen that owns it.
    m_service->close();
}

void LeaderboardScreenState::setSession(AccountSession* session) {
    if (session == m_session) return;
    m_session = session;
    emit sessionChanged();
}

QVariantMap LeaderboardScreenState::entryRow(const services::LeaderboardEntry& entry) {
    // The subtitle starts with the game count, e.g. 42 games, provisional and guest give "42 ·
    // Provisional · Guest".
    QStringList parts{QString::number(entry.gamesPlayed)};
    if (entry.isProvisional) parts << tr("Provisional");
    if (entry.isGuest) parts << tr("Guest");
    // Provisional players are listed unranked: "—" instead of "#0".
    const QString rank =
        entry.rank >= 1 ? QLatin1Char('#') + QString::number(entry.rank) : QStringLiteral("—");
    return {{QStringLiteral("rank"), rank},
            {QStringLiteral("title"), PlayerName::shown(entry.username)},
            {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))},
            {QStringLiteral("trailing"), rounded(entry.rating)}};
}

QString LeaderboardScreenState::playerLineFor(const services::UserRating& rating) {
    // With rank 7 and rating 1523.4 this gives "1523 · #7"; a rank below 1 gives "Rating 1523"
    // instead.
    if (rating.rank >= 1)
        return rounded(rating.rating) + QStringLiteral(" · #") + QString::number(rating.rank);
    return tr("Rating %1").arg(rounded(rating.rating));
}

QVariantList LeaderboardScreenState::entryRows() const {
    QVariantList rows;
    for (const auto& entry : m_entries)
        rows.append(entryRow(entry));
    return rows;
}

QString LeaderboardScreenState::playerLine() const {
    return m_player ? playerLineFor(*m_player) : QString();
}

void LeaderboardScreenState::setLimit(int limit) {
    // Any value other than 10 or 100 is ignored, as is the current one; a real change reloads the
    // board.
    if (limit == m_limit || (limit != 10 && limit != 100)) return;
    m_limit = limit;
    emit changed();
    load();
}

void LeaderboardScreenState::load() {
    async::detached(loadTask());
}

QCoro::Task<void> LeaderboardScreenState::loadTask() {
    // The ticket supersedes any load still running; its current() checks below stop an older one
    // from writing.
    const ScreenLoad::Ticket load = m_load.begin();
    emit changed();

    const auto service = m_service;
    QString base;
    std::shared_ptr<services::TokenProvider> tokens;
    if (m_session) {
        // Without settings the base stays empty and is passed on as it is.
        if (AppSettings* settings = m_session->settings()) base = settings->apiBase();
        // The player's rating is asked for only when the session has an account; otherwise only
        // the board loads.
        if (m_session->hasSession()) tokens = m_session->service();
    }
    QList<services::LeaderboardEntry> entries;
    try {
        entries = co_await service->fetchLeaderboard(base, m_limit);
    } catch (...) {
        if (!load.current()) co_return;
        // A board failure keeps the earlier entries and player line and sets the error text.
        m_load.fail(failureOf(std::current_exception()));
        emit changed();
        co_return;
    }
    if (!load.current()) co_return;

    // The player's own line is a bonus: without it the board still shows.
    std::optional<services::UserRating> player;
    if (tokens) {
        std::function<QCoro::Task<QList<services::UserRating>>(QString)> send =
            [service, base](QString token) { return service->fetchMyRatings(token, base); };
        const std::function<bool(std::exception_ptr)> refused =
            services::isTokenRefusal<services::RatingException>;
        try {
            const QList<services::UserRating> ratings =
                co_await services::withCurrentToken(tokens, std::move(send), refused);
            for (const auto& rating : ratings) {
                // Only a "blitz" rating becomes the player line; with none the line stays empty.
                if (rating.category == QLatin1String("blitz")) {
                    player = rating;
                    break;
                }
            }
        } catch (...) {
        }
        if (!load.current()) co_return;
    }
    // Board and player line are replaced together, so they always come from the same load.
    m_entries = entries;
    m_player = player;
    m_load.finish();
    emit changed();
}
