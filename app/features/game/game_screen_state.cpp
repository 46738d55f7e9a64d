/*
 * Ties the game screen's QML to one GameController: it builds the controller from an account
 * session's settings and services, keeps the lobby choices in the settings, and turns controller
 * changes into notices, result dialogs and an automatic search. open does nothing until configure,
 * called directly or through componentComplete, has supplied settings; open then creates the
 * controller and sounds, connects the listeners and starts the online connection, and close
 * disconnects and disposes them. Token, rating, storage, upload and report work runs in detached
 * coroutines that recheck a QPointer to this object after each await.
 */
#include "game_screen_state.h"

#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "features/auth/account_session.h"
#include "features/game/game_controller.h"
#include "features/game/game_sfx.h"
#include "features/game/widgets/matchmaking_panel_labels.h"
#include "platform/plugin_registry.h"
#include "services/auth_http_io.h"
#include "services/auth_service.h"
#include "services/game_presentation.h"
#include "services/settings/app_settings.h"

#include <cmath>

namespace {

// Linear search that returns a pointer into `ratings`, valid only while that list lives; if a
// category repeats, the first match wins.
const services::UserRating* findCategory(const QList<services::UserRating>& ratings,
                                         const QString& category) {
    for (const auto& rating : ratings)
        if (rating.category == category) return &rating;
    return nullptr;
}

} // namespace

// With no earlier rating: "Rating 1500" when rank is below 1, else "1500 · #12" without the
// prefix. With one: before 1480 and after 1493.6, which rounds to 1494, give "Rating 1480 → 1494
// (+14)"; a delta of 0 prints "(0)" with no plus sign, and a loss prints its own minus.
QString ratingLineText(std::optional<int> before, double after, int rank) {
    const int rounded = static_cast<int>(std::lround(after));
    const QString prefix = GameScreenState::tr("Rating ");
    if (!before) {
        if (rank < 1) return prefix + QString::number(rounded);
        return QString::number(rounded) + QStringLiteral(" · #") + QString::number(rank);
    }
    const int delta = rounded - *before;
    const QString deltaText =
        delta >= 1 ? QStringLiteral("+") + QString::number(delta) : QString::number(delta);
    return prefix + QString::number(*before) + QStringLiteral(" → ") + QString::number(rounded) +
           QStringLiteral(" (") + deltaText + QStringLiteral(")");
}

GameScreenState::GameScreenState(QObject* parent) : QObject(parent) {}

GameScreenState::~GameScreenState() {
    close();
}

// Only stores the collaborators; nothing is created until open, and a null controllerOptions means
// default options.
void GameScreenState::configure(std::shared_ptr<AppSettings> settings,
                                std::shared_ptr<services::AuthService> auth,
                                GameScreenServices services,
                                std::unique_ptr<GameControllerOptions> controllerOptions) {
    m_settings = std::move(settings);
    m_auth = std::move(auth);
    m_services = std::move(services);
    m_controllerOptions = std::move(controllerOptions);
}

void GameScreenState::setSession(AccountSession* session) {
    if (m_session == session) return;
    m_session = session;
    emit sessionChanged();
}

// Runs once QML has set the properties; it opens only with a session that has settings, and m_open
// blocks a second run. The session's online service becomes the auth service, and its service
// provides the tokens.
void GameScreenState::componentComplete() {
    if (!m_session || m_open) return;
    auto settings = m_session->sharedSettings();
    if (!settings) return;
    auto services = GameScreenServices::standard(*settings);
    services.tokens = m_session->service();
    configure(settings, m_session->online(), std::move(services));
    open();
}

void GameScreenState::open() {
    if (m_open || !m_settings) return;
    m_open = true;
    // 1. The lobby choices and the setup level.
    m_timeControl = m_settings->lobbyTimeControl();
    m_opponent = m_settings->lobbyOpponent();
    m_seekMode = m_settings->lobbySeekMode();
    m_autoSearch = m_settings->lobbyAutoSearch();
    m_offlineSetupLevel = m_settings->botLevel();
    // 2. The controller and the sounds.
    m_controller = std::make_unique<GameController>(
        m_auth.get(), m_controllerOptions ? *m_controllerOptions : GameControllerOptions{});
    // The sounds start enabled or not according to the settings; onSettingsChanged keeps them in
    // step afterwards.
    m_sfx = std::make_unique<GameSfx>(m_services.audio, m_settings->soundEnabled());
    // 3. Listeners.
    connect(m_controller.get(), &GameController::moveSounds, this, [this](MoveSoundKind kind) {
        if (m_sfx) m_sfx->play(kind);
    });
    connect(m_controller.get(), &GameController::lowTimeWarning, this, [this] {
        // The low-time sound also depends on the user's setting at the moment the warning arrives.
        if (m_sfx && m_settings && m_settings->lowTimeWarning()) m_sfx->playLowTime();
    });
    connect(m_controller.get(), &GameController::releaseAnnounced, this,
            &GameScreenState::releaseAnnounced);
    connect(m_controller.get(), &GameController::changes, this,
            &GameScreenState::onControllerChanged);
    connect(m_settings.get(), &AppSettings::changed, this, &GameScreenState::onSettingsChanged);
    emit openedChanged();
    emit changed();
    // 4. The online start, not waited for.
    async::detached(m_controller->initOnline());
}

void GameScreenState::close() {
    if (!m_open) return;
    m_open = false;
    // All connections from the controller, and this object's connections to the settings, are
    // removed before the sounds and controller are disposed; the controller object itself is kept
    // until this object is destroyed.
    if (m_settings) disconnect(m_settings.get(), nullptr, this, nullptr);
    if (m_controller) disconnect(m_controller.get(), nullptr, nullptr, nullptr);
    if (m_sfx) m_sfx->dispose();
    if (m_controller) m_controller->dispose();
}

int GameScreenState::botLevel() const {
    return m_settings ? m_settings->botLevel() : 3;
}

bool GameScreenState::searching() const {
    return m_controller && m_controller->matchmakingStatus() == MatchmakingStatus::searching;
}

QVariant GameScreenState::stats() const {
    return m_controller ? m_controller->property("stats") : QVariant();
}

bool GameScreenState::engineAvailable() const {
    return m_services.engineSupported && m_services.engineSupported();
}

// Checks in order: the offline setup when it is open, "connecting" before a controller exists, the
// board in bot or local modes, and then the connection state for online play. A game with a
// non-empty id keeps the board up while reconnecting, disconnected or failed; without such a game,
// those states show "failed" and a connected state shows the lobby.
QString GameScreenState::bodyKey() const {
    if (m_offlineSetupOpen) return QStringLiteral("offline-setup");
    if (!m_controller) return QStringLiteral("connecting");
    const GameMode mode = m_controller->mode();
    if (mode == GameMode::localBot || mode == GameMode::local) return QStringLiteral("board");
    const bool hasGame = m_controller->gameId().has_value() && !m_controller->gameId()->isEmpty();
    switch (m_controller->wsState()) {
    case WsConnectionState::connecting:
        return QStringLiteral("connecting");
    case WsConnectionState::reconnecting:
    case WsConnectionState::disconnected:
    case WsConnectionState::failed:
        return hasGame ? QStringLiteral("board") : QStringLiteral("failed");
    case WsConnectionState::connected:
        return hasGame ? QStringLiteral("board") : QStringLiteral("lobby");
    }
    return QStringLiteral("lobby");
}

bool GameScreenState::reconnecting() const {
    return m_controller && m_controller->wsState() == WsConnectionState::reconnecting;
}

QString GameScreenState::connectionLabel() const {
    return GamePresentation::connectionLabel(m_controller ? m_controller->wsState()
                                                          : WsConnectionState::connecting);
}

// An empty current token counts as none, so callers only need to test has_value.
std::optional<QString> GameScreenState::accessToken() const {
    if (m_auth && m_auth->currentAccessToken() && !m_auth->currentAccessToken()->isEmpty())
        return m_auth->currentAccessToken();
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> GameScreenState::currentToken() {
    // Asked at the moment of each request: a token kept from earlier may have expired since.
    if (const auto tokens = m_services.tokens) co_return co_await tokens->currentToken();
    co_return accessToken();
}

// ---- Lobby ----

void GameScreenState::chooseTimeControl(const QString& preset) {
    // Unknown presets are ignored, and so is any choice made before configure.
    if (!AppSettings::timeControls().contains(preset) || !m_settings) return;
    m_timeControl = preset;
    m_settings->setLobbyTimeControl(preset);
    emit changed();
}

void GameScreenState::chooseOpponent(const QString& kind) {
    if (!AppSettings::opponentKinds().contains(kind) || !m_settings) return;
    m_opponent = kind;
    m_settings->setLobbyOpponent(kind);
    emit changed();
}

void GameScreenState::chooseSeekMode(const QString& mode) {
    // A text that matchSeekModeFromStorage cannot parse leaves the mode unchanged.
    const auto parsed = matchSeekModeFromStorage(mode);
    if (!parsed || !m_settings) return;
    m_seekMode = *parsed;
    m_settings->setLobbySeekMode(*parsed);
    emit changed();
}

void GameScreenState::chooseBotLevel(int level) {
    if (m_settings) m_settings->setBotLevel(level);
}

void GameScreenState::setAutoSearch(bool value) {
    if (!m_settings) return;
    m_autoSearch = value;
    // Changing the option rearms it, so the call just below or the next eligible controller change
    // can start one search.
    m_autoSearchFired = false;
    m_settings->setLobbyAutoSearch(value);
    emit changed();
    maybeAutoSearch();
}

void GameScreenState::findMatch() {
    async::detached(findMatchTask());
}

void GameScreenState::cancelSearch() {
    if (m_controller) m_controller->cancelMatchmaking();
}

// The lobby choices are copied before the first await, so a change during the token or rating
// fetch does not alter this search.
QCoro::Task<void> GameScreenState::findMatchTask() {
    QPointer<GameScreenState> self(this);
    std::optional<int> low;
    std::optional<int> high;
    const QString timeControl = m_timeControl;
    const QString opponent = m_opponent;
    const MatchSeekMode seekMode = m_seekMode;
    const auto token = co_await currentToken();
    // Each await may outlive this object or its controller, so both are checked again afterwards.
    if (!self || !m_controller) co_return;
    if (token && m_services.fetchMyRatings) {
        try {
            const QList<services::UserRating> ratings =
                co_await m_services.fetchMyRatings(*token, m_settings->apiBase());
            if (!self || !m_controller) co_return;
            const services::UserRating* picked =
                findCategory(ratings, services::RatingService::categoryForTimeControl(timeControl));
            // When the time control's category is absent, the first rating listed is used instead;
            // that rating, rounded, becomes the player's rating.
            if (!picked && !ratings.isEmpty()) picked = &ratings.first();
            if (picked) {
                m_controller->setPlayerRating(
                    std::optional<int>(static_cast<int>(std::lround(picked->rating))));
                // Rating bounds are set only for a human opponent in near mode; a bot search or
                // any other seek mode sends null bounds.
                if (opponent != QLatin1String("bot") && seekMode == MatchSeekMode::near) {
                    const auto [lowest, highest] = nearRatingBounds(picked->rating);
                    low = lowest;
                    high = highest;
                }
            }
        } catch (...) {
            // No bounds: the search goes on without them.
        }
    }
    if (!self || !m_controller) co_return;
    // A missing token or ratings service, or a failed fetch, still searches, with null bounds and
    // the player's rating left unchanged.
    m_controller->findMatch(m_settings->botLevel(), opponent, low ? QVariant(*low) : QVariant(),
                            high ? QVariant(*high) : QVariant(), timeControl);
}

// ---- Controller and settings changes ----

void GameScreenState::onSettingsChanged() {
    if (m_sfx && m_settings) m_sfx->setEnabled(m_settings->soundEnabled());
    emit changed();
}

void GameScreenState::onControllerChanged() {
    // Nothing reacts after close. Each maybe* call below compares against what it last acted on,
    // so an unrelated change does no more than re-emit changed.
    if (!m_open) return;
    emit changed();
    maybeAutoSearch();
    maybeShowResult();
    maybeShowError();
    maybeShowDrawOffer();
}

// Fires at most once per arming, only while connected online, idle in matchmaking and with no game
// id; m_autoSearchFired stays set until setAutoSearch rearms it.
void GameScreenState::maybeAutoSearch() {
    if (!m_autoSearch || m_autoSearchFired || !m_controller) return;
    if (m_controller->wsState() != WsConnectionState::connected) return;
    if (m_controller->mode() != GameMode::online) return;
    if (m_controller->matchmakingStatus() != MatchmakingStatus::idle) return;
    if (m_controller->gameId().has_value()) return;
    m_autoSearchFired = true;
    findMatch();
}

void GameScreenState::maybeShowError() {
    const auto& code = m_controller->lastCode();
    // A code equal to the last one shown is skipped, so one error does not repeat on every later
    // change; a code without a label still updates the marker but shows nothing.
    if (!code || code == m_lastShownCode) return;
    m_lastShownCode = code;
    if (const auto label = GamePresentation::errorLabel(*code)) showNotice(*label, 2000);
}

void GameScreenState::maybeShowDrawOffer() {
    // Acts only when the phase changes. On a return to none, the declined notice shows only if the
    // controller reports a decline, and consuming it means the notice shows once.
    const int phase = static_cast<int>(m_controller->drawOfferPhase());
    if (phase == m_lastDrawPhase) return;
    m_lastDrawPhase = phase;
    if (m_controller->drawOfferPhase() == DrawOfferPhase::none &&
        m_controller->consumeDrawDeclined())
        showNotice(tr("Draw offer declined"), 3000);
}

void GameScreenState::maybeShowResult() {
    const auto& result = m_controller->result();
    // m_resultShown keeps the dialog to one showing per game; it is cleared when a bot game
    // starts, a new game follows the result, or the connection is retried.
    if (!result || m_resultShown) return;
    m_resultShown = true;
    emit changed();
    async::detached(presentResult(*result));
}

QCoro::Task<void> GameScreenState::presentResult(QString result) {
    QPointer<GameScreenState> self(this);
    // The reason is read before any await, while the controller still holds this game's reason.
    const auto reasonText = GamePresentation::reasonLabel(m_controller->reason());
    std::optional<QString> ratingLine;
    // Bot games are stored and an upload pass is started without waiting for it; online games get
    // a rating line instead.
    if (m_controller->mode() == GameMode::localBot) {
        const bool stored = co_await enqueueOfflineGame();
        if (!self) co_return;
        // The game is held in memory and stored with the next one or the next upload; the player
        // is not told it was kept when it was not.
        if (!stored)
            showNotice(tr("This game could not be saved yet. It will be tried again."), 4000);
        async::detached(flushOfflineGamesBestEffort());
    } else {
        ratingLine = co_await ratingChangeLine();
    }
    // Also stops when the screen was closed during the awaits, so no dialog appears on a closed
    // screen.
    if (!self || !m_open || !m_controller) co_return;
    const auto& uid = m_controller->opponentUid();
    // Reporting is offered only online, against a non-bot opponent with a known id, and only while
    // an auth token is present.
    const bool reportOffered = m_controller->mode() == GameMode::online &&
                               !m_controller->opponentIsBot() && uid && !uid->isEmpty() &&
                               accessToken().has_value();
    emit resultReady(GamePresentation::resultLabel(result), reasonText.value_or(QString()),
                     ratingLine.value_or(QString()), reportOffered);
}

QCoro::Task<bool> GameScreenState::enqueueOfflineGame() {
    const auto level = m_controller->botLevel();
    // Returns true, meaning there is no warning to show, when there is nothing to store: no bot
    // level, no client game id or start time from startOfflineBotTask, or no queue function.
    if (!level || !m_offlineClientGameId || !m_offlineStartedAt || !m_services.enqueueOfflineGame)
        co_return true;
    services::OfflineGameDraft game;
    game.clientGameId = *m_offlineClientGameId;
    game.botLevel = *level;
    game.moves = m_controller->localUciMoves();
    game.startedAt = *m_offlineStartedAt;
    game.endedAt = services::offlineTimestampNow();
    game.endReason = m_controller->reason();
    const auto token = accessToken();
    std::optional<QString> owner = token ? jwt::subject(*token) : std::nullopt;
    // The function is copied so that the awaited call does not depend on m_services staying the
    // same across the await; the same pattern is used below.
    auto enqueue = m_services.enqueueOfflineGame;
    try {
        co_await enqueue(std::move(game), std::move(owner));
    } catch (...) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> GameScreenState::flushOfflineGamesBestEffort() {
    QPointer<GameScreenState> self(this);
    const auto token = co_await currentToken();
    // Best effort: a missing token, service or settings object, or any failure during the flush,
    // ends it silently.
    if (!self || !token || !m_services.flushOfflineGames || !m_settings) co_return;
    auto flush = m_services.flushOfflineGames;
    const QString apiBase = m_settings->apiBase();
    try {
        co_await flush(apiBase, *token);
    } catch (...) {
    }
}

QCoro::Task<std::optional<QString>> GameScreenState::ratingChangeLine() {
    QPointer<GameScreenState> self(this);
    if (m_controller->opponentIsBot()) co_return std::nullopt;
    const auto token = co_await currentToken();
    if (!self || !m_controller || !token || !m_services.fetchMyRatings) co_return std::nullopt;
    const auto before = m_controller->playerRating();
    const QString category =
        services::RatingService::categoryForTimeControl(m_controller->timeControl());
    auto fetch = m_services.fetchMyRatings;
    try {
        // No base URL is given, so the default service is asked; `before` is the player rating set
        // earlier, for example by findMatchTask, and without one the line shows the plain rating.
        const QList<services::UserRating> ratings = co_await fetch(*token, std::nullopt);
        if (!self) co_return std::nullopt;
        const services::UserRating* picked = findCategory(ratings, category);
        if (!picked) co_return std::nullopt;
        co_return ratingLineText(before, picked->rating, picked->rank);
    } catch (...) {
        co_return std::nullopt;
    }
}

// ---- Offline bot games ----

void GameScreenState::openOfflineBotSetup() {
    m_offlineSetupOpen = true;
    if (m_settings) m_offlineSetupLevel = m_settings->botLevel();
    emit changed();
}

void GameScreenState::closeOfflineBotSetup() {
    m_offlineSetupOpen = false;
    emit changed();
}

void GameScreenState::chooseOfflineSetupLevel(int level) {
    m_offlineSetupLevel = level;
    if (m_settings) m_settings->setBotLevel(level);
    emit changed();
}

void GameScreenState::startOfflineBot() {
    async::detached(startOfflineBotTask(m_offlineSetupLevel));
}

// The engine is checked before anything changes, so on an unsupported device the screen stays as
// it was. Once the controller's bot game has started, a fresh client game id and start time are
// recorded for the queue, and m_resultShown is cleared.
QCoro::Task<void> GameScreenState::startOfflineBotTask(int level) {
    QPointer<GameScreenState> self(this);
    if (!m_controller) co_return;
    if (!engineAvailable()) {
        showNotice(tr("Offline bot is not available on this device."), 4000);
        co_return;
    }
    co_await m_controller->initLocalBot(level);
    if (!self || !m_open) co_return;
    m_offlineSetupOpen = false;
    m_offlineClientGameId = services::newOfflineClientGameId();
    m_offlineStartedAt = services::offlineTimestampNow();
    m_resultShown = false;
    emit changed();
}

void GameScreenState::rematchOfflineBot() {
    const auto level = m_controller->botLevel();
    // Replays the level of the game just played, or the stored level when the controller holds
    // none.
    async::detached(startOfflineBotTask(level ? *level : botLevel()));
}

void GameScreenState::retryConnection() {
    if (!m_controller) return;
    m_resultShown = false;
    emit changed();
    async::detached(m_controller->initOnline());
}

// ---- Board section ----

QString GameScreenState::move(int from, int to, const QString& promotion) {
    if (!m_controller) return QStringLiteral("rejected");
    const QString answer = m_controller->onMove(from, to, promotion);
    // The short notice is the only feedback for a rejected move; the answer is still returned to
    // the board.
    if (answer == QLatin1String("rejected")) showNotice(tr("Invalid move"), 1000);
    return answer;
}

void GameScreenState::newLocalGame() {
    if (!m_controller) return;
    m_controller->reset();
    emit changed();
}

void GameScreenState::flipBoard() {
    if (m_controller) m_controller->toggleFlip();
}

void GameScreenState::newGameAfterResult() {
    if (!m_controller) return;
    m_resultShown = false;
    // A bot game restarts at once at the same level; other modes reset the controller to its
    // initial game fields.
    if (m_controller->mode() == GameMode::localBot) {
        rematchOfflineBot();
    } else {
        m_controller->reset();
    }
    emit changed();
}

// ---- Reports ----

void GameScreenState::reportOpponent(const QString& reason) {
    async::detached(reportOpponentTask(reason));
}

QCoro::Task<void> GameScreenState::reportOpponentTask(QString reason) {
    QPointer<GameScreenState> self(this);
    if (!m_controller) co_return;
    // The opponent's id is read before the token await, so the report names whoever was the
    // opponent when it was requested.
    const auto uid = m_controller->opponentUid();
    const auto token = co_await currentToken();
    if (!self || !m_controller) co_return;
    if (!uid || uid->isEmpty() || *uid == QLatin1String("bot") || !token) co_return;
    const QString trimmed = reason.trimmed();
    // Reasons shorter than 3 characters after trimming, such as "  ab ", are refused with a
    // notice.
    if (trimmed.size() < 3) {
        showNotice(tr("Reason too short"), 4000);
        co_return;
    }
    if (!m_services.submitReport) co_return;
    auto submit = m_services.submitReport;
    bool sent = false;
    try {
        co_await submit(*token, m_settings->apiBase(), m_controller->gameId(), trimmed, *uid);
        sent = true;
    } catch (...) {
    }
    if (!self || !m_open) co_return;
    showNotice(sent ? tr("Report submitted") : tr("Could not send the report. Please try again."),
               4000);
}

// Notices are dropped after close, so coroutines that finish late can call this without further
// checks.
void GameScreenState::showNotice(const QString& text, int milliseconds) {
    if (m_open) emit notice(text, milliseconds);
}
