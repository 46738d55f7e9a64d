/*
 * Drives one soak player through the App's auth, settings, rating, history and offline-game
 * services, and audits each token those services hand back. startApp builds the two session
 * services and the settings, and must run before any other action, because the actions use
 * m_account and m_settings. Most actions call ensureFreshAccessToken, count a renewal and pass the
 * token to observe. observe compares the token's account with m_expectedUserId and reports a
 * mix-up to the ledger. Registration, sign-in and deletion change m_registered, m_expectedUserId
 * and m_deletedUserIds, which decide what observe accepts and whether ensureSession opens a guest.
 */
#include "soak_player.h"

#include "core/async.h"
#include "services/auth_http_io.h"
#include "services/cookie_client.h"
#include "services/offline_game_queue.h"
#include "services/offline_game_sync.h"
#include "services/settings/secure_settings_storage.h"
#include "soak_ledger.h"
#include "soak_wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <chess/game.h>
#include <chess/notation.h>

using namespace std::chrono_literals;
using features::auth::AuthMode;

namespace {

// The claims of a token, unverified: only the account it speaks for is read.
QJsonObject claimsOf(const QString& token) {
    // A token that is not three dot-separated parts gives an empty object, so observe reads its
    // account as 0 and its guest flag as false.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    return QJsonDocument::fromJson(
               QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

// The keys the fault injector may make fail: the offline queue and the settings. The session's
// own keys are left working; a keyring that cannot read the session at start-up is another
// matter than the ones this test looks for.
QSet<QString> faultableKeys() {
    // Session keys stay out of this set, so the fault injector cannot make a stored session
    // unreadable.
    QSet<QString> keys{QString::fromLatin1(services::kOfflineGameQueueKey),
                       QString::fromLatin1(services::kOfflineGameFailuresKey)};
    for (const QString& key : AppSettings::storedKeys())
        keys.insert(key);
    return keys;
}

} // namespace

// m_store is declared before m_keyring and m_home before m_dirs, so each wrapper is built over a
// member that already exists. Both of the player's directories are its own temporary dir.
SoakPlayer::SoakPlayer(QString name, QString apiBase, QUrl realtime, SoakLedger& ledger,
                       quint64 seed)
    : m_name(std::move(name)), m_apiBase(std::move(apiBase)), m_realtime(std::move(realtime)),
      m_ledger(ledger), m_random(seed), m_dirs(m_home.path(), m_home.path()),
      m_keyring(m_store, faultableKeys()), m_ratings(m_apiBase), m_history(m_apiBase) {}

// The services are disposed here, before the members they use are destroyed.
SoakPlayer::~SoakPlayer() {
    if (m_account) m_account->dispose();
    if (m_online) m_online->dispose();
    m_ratings.close();
    m_history.close();
}

AuthMode SoakPlayer::mode() const {
    return m_account ? m_account->mode() : AuthMode::none;
}

QCoro::Task<std::shared_ptr<HttpClient>> SoakPlayer::makeClient() {
    co_return co_await createAuthClient(m_dirs, &m_store);
}

void SoakPlayer::note(const QString& step) {
    m_trail.append(step);
    // Only the last 16 steps are kept, the ones shown with a mix-up.
    if (m_trail.size() > 16) m_trail.removeFirst();
}

// Absent and empty tokens are ignored. Example: the expected account is 41 and a token for 57
// arrives, so one "kept their account" failure is logged, with the trail on its first occurrence
// only. After that, 57 is expected, so later tokens for 57 pass instead of repeating the failure.
void SoakPlayer::observe(const std::optional<QString>& token, const QString& where) {
    if (!token || token->isEmpty()) return;
    const QJsonObject claims = claimsOf(*token);
    const qint64 userId = claims.value(QStringLiteral("sub")).toString().toLongLong();
    const bool guest = claims.value(QStringLiteral("guest")).toBool();
    // A step is noted only when the last note does not already start with the same place and
    // account, so repeated renewals do not flood the 16-entry trail.
    if (m_trail.isEmpty() ||
        !m_trail.last().startsWith(where + QStringLiteral(": ") + QString::number(userId)))
        note(QStringLiteral("%1: %2%3").arg(where).arg(userId).arg(guest ? " (guest)" : ""));
    // Tokens of a deleted account neither set nor break the expected account.
    if (m_deletedUserIds.contains(userId)) return;
    if (m_expectedUserId == 0) {
        m_expectedUserId = userId;
        return;
    }
    if (userId != m_expectedUserId) {
        const QString trail = m_trailShown ? QString()
                                           : QStringLiteral("; the player's last steps: ") +
                                                 m_trail.join(QStringLiteral(" | "));
        m_trailShown = true;
        m_ledger.fail(m_name, QStringLiteral("kept their account"),
                      QStringLiteral("%1 handed over a token of account %2 where account %3 was "
                                     "expected (replaced by a new guest)%4")
                          .arg(where)
                          .arg(userId)
                          .arg(m_expectedUserId)
                          .arg(trail));
        m_expectedUserId = userId; // judge what follows against the account now in use
    }
    // This is checked apart from the account match: a registered player must never be handed a
    // guest token, even one for the expected account.
    if (m_registered && guest)
        m_ledger.fail(m_name, QStringLiteral("stayed signed in"),
                      where + QStringLiteral(" handed over a guest token to a registered player"));
}

QCoro::Task<void> SoakPlayer::startApp() {
    // The App closes: its services go, their late replies touch nothing.
    m_account.reset();
    if (m_online) {
        m_online->dispose();
        m_online.release()->deleteLater();
    }
    if (m_settings) m_settings.release()->deleteLater();

    m_online = std::make_unique<services::AuthService>([this] { return makeClient(); }, m_apiBase);
    // A guest session the App opened by itself (the fallback after a refused renewal).
    QObject::connect(m_online.get(), &services::AuthService::guestTokenAnnounced, m_online.get(),
                     [this](const QString& token) {
                         note(QStringLiteral("new guest announced: %1")
                                  .arg(claimsOf(token).value(QStringLiteral("sub")).toString()));
                     });
    // The deleter defers destruction to the event loop, and the settings share this pointer as
    // their token provider.
    m_account = std::shared_ptr<features::auth::AuthService>(
        new features::auth::AuthService(m_apiBase, *m_online, &m_keyring),
        [](features::auth::AuthService* account) { account->deleteLater(); });
    // The stored session has to load before its mode can show whether a registered player was
    // signed out.
    co_await m_account->loadSession();
    if (m_registered && m_account->mode() != AuthMode::registered)
        m_ledger.fail(m_name, QStringLiteral("stayed signed in"),
                      QStringLiteral("the App started signed out"));
    // The settings are built after the account service because they take it as their token
    // provider. They load locally before any token is fetched.
    m_settings = std::make_unique<AppSettings>(SecureSettingsStorage(&m_keyring), m_apiBase);
    m_settings->setTokenProvider(m_account);
    co_await m_settings->hydrateLocal();
    co_await ensureSession();
    const auto token = co_await m_account->ensureFreshAccessToken();
    m_ledger.count(QStringLiteral("renewals"));
    observe(token, QStringLiteral("start-up"));
    // A refused or slow server load is ignored; the settings then stay as loaded from the store,
    // and the end-of-day checks judge the values.
    try {
        co_await async::completesWithin(m_settings->hydrateFromServer(), 8s);
    } catch (...) {
    }
    co_await uploadOfflineGames();
    m_ledger.count(QStringLiteral("app starts"));
}

// A guest is opened only when the player has no session and no expected account. A player who has
// had an account is never silently given a new guest; deleteAccount clears m_expectedUserId so
// that one follows.
QCoro::Task<void> SoakPlayer::ensureSession() {
    if (m_account->mode() != AuthMode::none || m_expectedUserId != 0) co_return;
    try {
        co_await m_account->continueAsGuest();
        observe(m_account->accessToken(), QStringLiteral("the guest session"));
    } catch (...) {
        // A refused guest session is counted, not failed; the player simply has no token until a
        // later attempt.
        m_ledger.count(QStringLiteral("guest sessions refused"));
    }
}

QCoro::Task<void> SoakPlayer::fetchRatings() {
    const auto token = co_await m_account->ensureFreshAccessToken();
    m_ledger.count(QStringLiteral("renewals"));
    observe(token, QStringLiteral("the ratings request"));
    // Without a token the request is skipped. A failure or 8 s timeout counts as a failed home
    // request, not a check failure.
    if (!token) co_return;
    try {
        co_await async::withDeadline(m_ratings.fetchMyRatings(*token, m_apiBase), 8000ms);
    } catch (...) {
        m_ledger.count(QStringLiteral("home requests failed"));
    }
}

QCoro::Task<void> SoakPlayer::fetchHistory() {
    const auto token = co_await m_account->ensureFreshAccessToken();
    m_ledger.count(QStringLiteral("renewals"));
    observe(token, QStringLiteral("the history request"));
    if (!token) co_return;
    try {
        // As in fetchRatings: a failure or timeout is counted, and only the token handed over is
        // judged.
        co_await async::withDeadline(m_history.fetchGames(*token, m_apiBase), 8000ms);
    } catch (...) {
        m_ledger.count(QStringLiteral("home requests failed"));
    }
}

QCoro::Task<void> SoakPlayer::openHome() {
    co_await ensureSession();
    // Both start at once, as the home screen's two panels do; each asks for a token.
    auto ratings = fetchRatings();
    auto history = fetchHistory();
    co_await std::move(ratings);
    co_await std::move(history);
}

QCoro::Task<void> SoakPlayer::changeSetting(bool fromSettingsScreen) {
    if (fromSettingsScreen) {
        const auto token = co_await m_account->ensureFreshAccessToken();
        m_ledger.count(QStringLiteral("renewals"));
        observe(token, QStringLiteral("the settings screen"));
    }
    // An even draw changes the bot level and an odd one flips the night board. The chosen value is
    // recorded for the end-of-day check.
    if (m_random() % 2 == 0) {
        int level = 1 + static_cast<int>(m_random() % 7);
        // Bumping a level equal to the current one makes it a real change. Example: 3 becomes 4,
        // and 7 wraps to 1.
        if (level == m_settings->botLevel()) level = level % 7 + 1;
        m_settings->setBotLevel(level);
        m_lastBotLevel = level;
    } else {
        m_settings->setNightBoard(!m_settings->nightBoard());
        m_lastNightBoard = m_settings->nightBoard();
    }
    m_ledger.count(QStringLiteral("settings changed"));
}

QCoro::Task<void> SoakPlayer::keep(services::OfflineGameDraft draft) {
    // The game screen queues the finished game; if the store refuses, it keeps the game and tries
    // again. Ten seconds of refusals and the game counts as lost.
    const auto queue = services::makePersistentOfflineGameQueue(SecureSettingsStorage(&m_keyring));
    // 40 attempts with 250 ms between them give the ten seconds the comment above allows.
    for (int attempt = 0; attempt < 40; ++attempt) {
        try {
            co_await queue->enqueue(draft);
            co_return;
        } catch (...) {
            m_ledger.count(QStringLiteral("offline saves refused"));
        }
        co_await async::sleep(250ms);
    }
    m_ledger.fail(m_name, QStringLiteral("offline game kept"),
                  QStringLiteral("game %1 could not be queued for 10 s").arg(draft.clientGameId));
}

QCoro::Task<void> SoakPlayer::playOfflineGames(int count, bool upload) {
    for (int i = 0; i < count; ++i) {
        chess::Game game;
        services::OfflineGameDraft draft;
        draft.clientGameId = services::newOfflineClientGameId();
        draft.botLevel = 1 + static_cast<int>(m_random() % 7);
        // Between 6 and 45 plies. Moves are random legal ones, stopping early if the game ends.
        const int plies = 6 + static_cast<int>(m_random() % 40);
        while (static_cast<int>(game.moves().size()) < plies && !game.isGameOver()) {
            const auto moves = game.legalMoves();
            game.makeMove(moves[m_random() % moves.size()]);
        }
        for (const chess::Move move : game.moves())
            draft.moves.append(QString::fromStdString(chess::moveToUci(move)));
        draft.endedAt = services::offlineTimestampNow();
        // Two seconds per ply. Example: 20 plies give a start 40 s before the end.
        draft.startedAt = draft.endedAt - std::chrono::seconds(2 * plies);
        // A game cut off at its ply count without ending is recorded as a resignation.
        draft.endReason = game.isCheckmate()   ? QStringLiteral("checkmate")
                          : game.isStalemate() ? QStringLiteral("stalemate")
                          : game.isGameOver()  ? QStringLiteral("draw")
                                               : QStringLiteral("resignation");
        // The game is recorded as expected before queueing, so a game the store never took is
        // still looked for at the service.
        m_ledger.offlineGames[m_name].append(draft.clientGameId);
        m_ledger.count(QStringLiteral("offline games played"));
        co_await keep(draft);
        co_await async::sleep(std::chrono::milliseconds(50 + m_random() % 150));
    }
    if (upload) co_await uploadOfflineGames();
}

QCoro::Task<void> SoakPlayer::uploadOfflineGames() {
    const auto token = co_await m_account->ensureFreshAccessToken();
    m_ledger.count(QStringLiteral("renewals"));
    observe(token, QStringLiteral("the offline upload"));
    if (!token) co_return;
    try {
        // Upload errors and the 15 s limit are ignored; the end-of-day checks judge what reached
        // the service and what is left queued.
        co_await async::completesWithin(
            services::flushOfflineGames(SecureSettingsStorage(&m_keyring), m_apiBase, *token), 15s);
    } catch (...) {
    }
}

QCoro::Task<void> SoakPlayer::registerAccount() {
    // The session is ensured first, so registration starts from a guest account that observe
    // already knows.
    co_await ensureSession();
    if (m_registered) co_return;
    ++m_accounts;
    const QString suffix = QString::number(m_accounts);
    const QString password = QStringLiteral("soak %1 pass %2").arg(m_name, suffix);
    const QString email = QStringLiteral("%1.%2@soak.example").arg(m_name.toLower(), suffix);
    try {
        co_await m_account->registerAccount(m_name + QStringLiteral(" ") + suffix, email, password);
    } catch (const std::exception& e) {
        m_ledger.count(QStringLiteral("registrations refused"));
        note(QStringLiteral("registration %1 refused (%2)")
                 .arg(suffix, QString::fromUtf8(e.what()).left(80)));
        co_return;
    }
    m_registered = true;
    m_password = password;
    // The username returned by the service is kept, because sign-in uses it rather than the
    // display name sent.
    m_username = m_account->username().value_or(QString());
    observe(m_account->accessToken(), QStringLiteral("the registration"));
    m_ledger.count(QStringLiteral("registrations"));
}

// Unregistered players do nothing. m_expectedUserId is not cleared, so the sign-in must return the
// same account.
QCoro::Task<void> SoakPlayer::signOutAndIn() {
    if (!m_registered) co_return;
    try {
        co_await m_account->logout();
    } catch (...) {
    }
    m_ledger.count(QStringLiteral("sign-outs"));
    note(QStringLiteral("signed out"));
    // Ten attempts 500 ms apart give the 5 s named in the failure.
    for (int attempt = 0; attempt < 10; ++attempt) {
        try {
            co_await m_account->login(m_username, m_password);
            observe(m_account->accessToken(), QStringLiteral("the sign-in"));
            co_return;
        } catch (...) {
        }
        co_await async::sleep(500ms);
    }
    m_ledger.fail(m_name, QStringLiteral("signed back in"),
                  QStringLiteral("the sign-in with the right password failed for 5 s"));
}

QCoro::Task<bool> SoakPlayer::accountIsGone() {
    // A deletion whose answer was lost (a cut connection, a killed service, the time limit) may
    // still have happened: the player signs in again to see. Refused credentials mean the account
    // is gone; a sign-in that works means it is still there, and the player is in it again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        try {
            co_await m_account->login(m_username, m_password);
            observe(m_account->accessToken(), QStringLiteral("the sign-in after a deletion"));
            co_return false;
        } catch (const AuthException& e) {
            // Only a 401 on login counts as proof the account is gone. Other errors are retried,
            // and after ten attempts the account is taken as still present.
            if (e.message().startsWith(QLatin1String("login failed: 401"))) co_return true;
        } catch (...) {
        }
        co_await async::sleep(500ms);
    }
    co_return false;
}

QCoro::Task<bool> SoakPlayer::deleteAccount() {
    if (!m_registered) co_return false;
    bool deleted = false;
    try {
        deleted = co_await m_account->deleteAccount(m_password);
    } catch (...) {
    }
    // The account counts as deleted if the service said so, or if a later sign-in shows it was.
    if (!deleted && !co_await accountIsGone()) {
        m_ledger.count(QStringLiteral("deletions refused"));
        note(QStringLiteral("deletion refused"));
        co_return false;
    }
    note(deleted ? QStringLiteral("deleted") : QStringLiteral("deleted (answer lost)"));
    m_registered = false;
    // The old account goes into the ignored set, and the expected account is cleared so that
    // ensureSession opens a guest and observe adopts that guest's account.
    m_deletedUserIds.insert(m_expectedUserId);
    m_expectedUserId = 0; // the player asked: a new account follows
    m_ledger.count(QStringLiteral("accounts deleted"));
    co_await ensureSession();
    co_return true;
}

QCoro::Task<std::unique_ptr<GameController>> SoakPlayer::openGameScreen() {
    GameControllerOptions options;
    options.ws.endpoint = m_realtime;
    // The realtime client's reconnects, compressed like the rest of the day.
    options.ws.backoff = [](int attempt) {
        // The delay grows by 200 ms per attempt and is capped at 2 s. Example: attempts 0 and 1
        // wait 200 ms, attempt 5 waits 1 s, and attempt 10 or later waits 2 s.
        return std::chrono::milliseconds(std::min(2000, 200 * std::max(1, attempt)));
    };
    options.ws.reconnectJitterMs = 50;
    auto controller = std::make_unique<GameController>(m_online.get(), options);
    // A failed or slow initOnline is ignored; the screen counts as open only if the socket is
    // connected within the next 10 s.
    try {
        co_await async::completesWithin(controller->initOnline(), 12s);
    } catch (...) {
    }
    GameController* raw = controller.get();
    if (!co_await waitUntil([raw] { return raw->wsState() == WsConnectionState::connected; },
                            10s)) {
        controller->dispose();
        co_return std::unique_ptr<GameController>();
    }
    co_return controller;
}

std::optional<chess::BoardMove> SoakPlayer::pickMove(const chess::Game& game) {
    const auto moves = game.legalMoves();
    if (moves.empty()) return std::nullopt;
    const chess::Move move = moves[m_random() % moves.size()];
    // The chosen move goes through UCI text to become the board move the controller takes.
    return chess::boardMoveFromUci(chess::moveToUci(move));
}

QCoro::Task<std::optional<QString>> SoakPlayer::renewForCheck() {
    // A session service of its own holds no token yet: only the refresh credential in the
    // cookie store can give one, as at the App's next start.
    auto probe =
        std::make_unique<services::AuthService>([this] { return makeClient(); }, m_apiBase);
    std::optional<QString> token;
    try {
        // A failure or an 8 s timeout gives no token.
        token = co_await async::withDeadline(probe->ensureAccessToken(m_apiBase, false), 8000ms);
    } catch (...) {
    }
    // The probe is disposed and deleted later, as startApp does with the App's services.
    probe->dispose();
    probe.release()->deleteLater();
    co_return token;
}
