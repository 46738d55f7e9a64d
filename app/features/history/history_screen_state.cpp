/*
 * Drives the match history screen. load starts a coroutine that checks the session, takes its
 * current token, uploads offline games, then fetches the games and the per-opponent statistics;
 * loadMore afterwards appends older pages, using the last game's id to page from. A ScreenLoad
 * holds the loading and failure state and hands out tickets, and each step after an await checks
 * its ticket so that only the newest load's results are kept. The stored lists become QML rows on
 * each read through gameRow and opponentRow, and changed is the one signal for the whole screen.
 */
#include "features/history/history_screen_state.h"

#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "l10n/app_localizations.h"
#include "services/offline_game_sync.h"
#include "services/player_name.h"
#include "services/token_provider.h"

#include <QSet>

HistoryScreenState::HistoryScreenState(QObject* parent)
    : QObject(parent), m_service(std::make_shared<services::GameHistoryService>()) {
    // The rows carry translated words: a change of language redraws them.
    connect(AppLocalizations::instance(), &AppLocalizations::localeChanged, this,
            &HistoryScreenState::changed);
}

HistoryScreenState::~HistoryScreenState() {
    // The fetch lambdas hold their own copies of the service pointer; the service is closed here
    // when the screen goes.
    m_service->close();
}

void HistoryScreenState::setSession(AccountSession* session) {
    if (session == m_session) return;
    m_session = session;
    emit sessionChanged();
}

QString HistoryScreenState::errorText() const {
    // The sign-in line takes precedence over any failure the load holds.
    if (m_signInRequired) return tr("Sign in to see match history.");
    return m_load.failure();
}

QString HistoryScreenState::resultLabel(const QString& result) {
    if (result == QLatin1String("win")) return tr("Win");
    if (result == QLatin1String("loss")) return tr("Loss");
    if (result == QLatin1String("draw")) return tr("Draw");
    return result;
}

QString HistoryScreenState::ratingChangeText(std::optional<int> delta) {
    if (!delta) return QStringLiteral("—");
    // Only 1 and above get a '+': 0 reads "0" and -5 reads "-5".
    if (*delta >= 1) return QLatin1Char('+') + QString::number(*delta);
    return QString::number(*delta);
}

QString HistoryScreenState::ratingSumText(int sum) {
    if (sum > 0) return QLatin1Char('+') + QString::number(sum);
    return QString::number(sum);
}

QVariantMap HistoryScreenState::gameRow(const services::GameHistoryEntry& game) {
    // Games played offline carry no time control or category: empty parts are left out rather
    // than shown as bare separators.
    QStringList parts;
    for (const QString& part : {game.timeControl, game.category})
        if (!part.isEmpty()) parts << part;
    // A bot game adds "bot 3"; the rating pair appears only when both ends are known, as
    // "1200→1212".
    if (game.botLevel) parts << QStringLiteral("bot ") + QString::number(*game.botLevel);
    if (game.ratingBefore && game.ratingAfter)
        parts << QString::number(*game.ratingBefore) + QStringLiteral("→") +
                     QString::number(*game.ratingAfter);
    const QString subtitle = parts.join(QStringLiteral(" · "));
    return {{QStringLiteral("title"), PlayerName::shown(game.opponentName) + QStringLiteral(" · ") +
                                          resultLabel(game.result)},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("trailing"), ratingChangeText(game.ratingDelta)},
            {QStringLiteral("id"), game.id}};
}

QVariantMap HistoryScreenState::opponentRow(const protocol::OpponentStats& stats) {
    //: Games against one opponent: how many, then the wins (W), losses (L) and draws (D).
    const QString subtitle = tr("%n games · %1W %2L %3D", nullptr, stats.games)
                                 .arg(stats.wins)
                                 .arg(stats.losses)
                                 .arg(stats.draws);
    return {
        {QStringLiteral("title"), PlayerName::shown(QString::fromStdString(stats.opponentName))},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("trailing"), ratingSumText(stats.ratingDeltaSum)}};
}

QVariantList HistoryScreenState::opponentRows() const {
    QVariantList rows;
    for (const auto& stats : m_opponents)
        rows.append(opponentRow(stats));
    return rows;
}

QVariantList HistoryScreenState::gameRows() const {
    QVariantList rows;
    for (const auto& game : m_games)
        rows.append(gameRow(game));
    return rows;
}

void HistoryScreenState::load() {
    async::detached(loadTask());
}

QCoro::Task<void> HistoryScreenState::loadTask() {
    // Beginning a new load makes the tickets of earlier loads stale; loadingMore is cleared
    // because a page still in flight will now be dropped.
    const ScreenLoad::Ticket load = m_load.begin();
    m_loadingMore = false;
    m_signInRequired = false;
    emit changed();

    std::optional<QString> token;
    if (m_session && m_session->hasSession()) {
        // A later load may begin while the token is awaited; this one then stops.
        token = co_await m_session->service()->currentToken();
        if (!load.current()) co_return;
    }
    // Sign-in is required when there is no session or its token is missing or empty.
    if (!m_session || !m_session->hasSession() || !token || token->isEmpty()) {
        m_signInRequired = true;
        // Without any session the lists go; a session without a token keeps what it showed.
        if (!m_session || !m_session->hasSession()) {
            m_games.clear();
            m_opponents.clear();
            m_hasMoreGames = false;
        }
        // The load ends here; errorText shows the sign-in line because m_signInRequired is set.
        m_load.finish();
        emit changed();
        co_return;
    }

    const std::shared_ptr<services::TokenProvider> tokens = m_session->service();
    AppSettings* settings = m_session->settings();
    const QString base = settings ? settings->apiBase() : QString();
    const auto service = m_service;
    // The offline upload needs the settings' storage, so without settings it is skipped.
    if (settings) {
        // Games played offline count too: they are uploaded first, and a failed upload never
        // holds the list back.
        try {
            co_await services::flushOfflineGames(settings->storage(), base, *token);
        } catch (...) {
        }
        // The upload was awaited, so the ticket is checked again before fetching.
        if (!load.current()) co_return;
    }
    // Each list with the token of its moment, renewed once if the service refuses it.
    std::function<QCoro::Task<QList<services::GameHistoryEntry>>(QString)> sendGames =
        [service, base](QString bearer) { return service->fetchGames(bearer, base); };
    std::function<QCoro::Task<QList<protocol::OpponentStats>>(QString)> sendOpponents =
        [service, base](QString bearer) { return service->fetchOpponents(bearer, base); };
    const std::function<bool(std::exception_ptr)> refused =
        services::isTokenRefusal<services::GameHistoryException>;
    try {
        // Games are fetched before opponents, one after the other, and both lists are replaced
        // only when both arrive, so a failure in either keeps the lists already shown.
        const QList<services::GameHistoryEntry> games =
            co_await services::withCurrentToken(tokens, std::move(sendGames), refused);
        if (!load.current()) co_return;
        const QList<protocol::OpponentStats> opponents =
            co_await services::withCurrentToken(tokens, std::move(sendOpponents), refused);
        if (!load.current()) co_return;
        m_games = games;
        m_opponents = opponents;
        // A full page means older games may remain: with kPageSize games or more, hasMoreGames is
        // set.
        m_hasMoreGames = games.size() >= services::GameHistoryService::kPageSize;
        m_load.finish();
    } catch (const services::GameHistoryException& e) {
        if (!load.current()) co_return;
        // The service's own message is used when it threw its exception type; any other failure
        // goes through failureText.
        m_load.fail(e.text());
    } catch (...) {
        if (!load.current()) co_return;
        m_load.fail(failureText(std::current_exception()));
    }
    emit changed();
}

void HistoryScreenState::loadMore() {
    // Nothing is fetched while a load runs, while a page is already coming, after a short last
    // page, or with an empty list; the empty check also keeps m_games.last() below valid.
    if (m_load.loading() || m_loadingMore || !m_hasMoreGames || m_games.isEmpty()) return;
    async::detached(loadMoreTask());
}

QCoro::Task<void> HistoryScreenState::loadMoreTask() {
    // Takes a ticket for the current load instead of beginning a new one, so a reload started
    // meanwhile makes this page stale.
    const ScreenLoad::Ticket load = m_load.latest();
    m_loadingMore = true;
    emit changed();
    if (!m_session || !m_session->hasSession()) {
        m_loadingMore = false;
        emit changed();
        co_return;
    }
    const std::shared_ptr<services::TokenProvider> tokens = m_session->service();
    AppSettings* settings = m_session->settings();
    const QString base = settings ? settings->apiBase() : QString();
    // The id of the last game shown is where the next page starts.
    const QString before = m_games.last().id;
    const auto service = m_service;
    std::function<QCoro::Task<QList<services::GameHistoryEntry>>(QString)> send =
        [service, base, before](QString bearer) {
            return service->fetchGames(bearer, base, before);
        };
    try {
        const QList<services::GameHistoryEntry> older = co_await services::withCurrentToken(
            tokens, std::move(send), services::isTokenRefusal<services::GameHistoryException>);
        if (!load.current()) co_return;
        // A game is listed once even if the service's page overlaps what is shown.
        QSet<QString> shown;
        for (const auto& game : std::as_const(m_games))
            shown.insert(game.id);
        for (const auto& game : older)
            if (!shown.contains(game.id)) m_games.append(game);
        // hasMoreGames follows the size of this page as received, before any duplicates are
        // skipped.
        m_hasMoreGames = older.size() >= services::GameHistoryService::kPageSize;
    } catch (...) {
        // A stale failure is ignored entirely; loadingMore was already cleared by the newer load.
        if (!load.current()) co_return;
        // A failure keeps the list as it was and only emits message.
        emit message(tr("Could not load more games."));
    }
    m_loadingMore = false;
    emit changed();
}
