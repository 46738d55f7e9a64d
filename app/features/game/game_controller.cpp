#include "features/game/game_controller.h"

#include "core/async.h"
#include "features/game/local_bot_helpers.h"
#include "features/game/quick_chat.h"
#include "features/update/update_controller.h"
#include "services/auth_service.h"
#include "services/chess_notation.h"

#include <QMetaObject>
#include <QVariantMap>
#include <algorithm>

namespace {

const QString kBot = QStringLiteral("bot");

// A token from the session service within `limit`, else the one it holds (maybe none).
QCoro::Task<std::optional<QString>> tokenWithin(QPointer<services::AuthService> auth,
                                                std::chrono::milliseconds limit) {
    if (!auth) co_return std::nullopt;
    try {
        auto fresh =
            co_await async::withDeadline(auth->ensureAccessToken(std::nullopt, true), limit);
        if (fresh) co_return *fresh;
    } catch (...) {
    }
    if (!auth) co_return std::nullopt;
    co_return auth->currentAccessToken();
}

// Connects `ws` with `token`, waiting at most `limit`; false on failure or time-out.
QCoro::Task<bool> connectWithin(WsClient* ws, QString token, std::chrono::milliseconds limit) {
    try {
        co_return co_await async::completesWithin(ws->connect(std::move(token)), limit);
    } catch (...) {
        co_return false;
    }
}

std::optional<qint64> optionalInt(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QVariant variantOf(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant variantOf(const std::optional<qint64>& value) {
    return value ? QVariant(*value) : QVariant();
}

// Whether a game status from the service says the game goes on ("active"; none said).
bool isLive(const std::optional<QString>& status) {
    return !status || status->isEmpty() || *status == QLatin1String("active");
}

// The side whose clock the service runs in `state`: the side to move, once both sides have made
// their first move and while the game goes on; none before and after.
std::optional<QString> runningClock(const WsGameState& state, std::optional<int> ply) {
    const auto plies = ply.value_or(static_cast<int>(state.moves.size()));
    if (plies < 2 || !isLive(state.st)) return std::nullopt;
    return state.turn;
}

} // namespace

QString wordOf(GameMode mode) {
    switch (mode) {
    case GameMode::local:
        return QStringLiteral("local");
    case GameMode::localBot:
        return QStringLiteral("localBot");
    case GameMode::online:
        return QStringLiteral("online");
    }
    return {};
}

QString wordOf(MatchmakingStatus status) {
    switch (status) {
    case MatchmakingStatus::idle:
        return QStringLiteral("idle");
    case MatchmakingStatus::searching:
        return QStringLiteral("searching");
    case MatchmakingStatus::matched:
        return QStringLiteral("matched");
    case MatchmakingStatus::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

QString wordOf(DrawOfferPhase phase) {
    switch (phase) {
    case DrawOfferPhase::none:
        return QStringLiteral("none");
    case DrawOfferPhase::incoming:
        return QStringLiteral("incoming");
    case DrawOfferPhase::outgoing:
        return QStringLiteral("outgoing");
    }
    return {};
}

QString wordOf(MoveResult result) {
    return result == MoveResult::accepted ? QStringLiteral("accepted") : QStringLiteral("rejected");
}

QString wordOf(MoveSoundKind kind) {
    return kind == MoveSoundKind::capture ? QStringLiteral("capture") : QStringLiteral("move");
}

const QStringList& GameController::timeControls() {
    static const QStringList list{"1+0",  "2+1",  "3+0",   "3+2",  "5+0",  "5+3",
                                  "10+0", "10+5", "15+10", "30+0", "30+20"};
    return list;
}

const QStringList& GameController::opponentKinds() {
    static const QStringList list{"any", "human", "bot"};
    return list;
}

const QStringList& GameController::quickChatCodes() {
    return QuickChat::codes();
}

// ---- Construction ----

GameController::GameController(services::AuthService* auth, GameControllerOptions options,
                               QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_ws(std::make_unique<WsClient>(m_options.ws)), m_auth(auth) {
    m_ticker.setInterval(m_options.tickInterval);
    QObject::connect(&m_ticker, &QTimer::timeout, this, &GameController::emitChange);
    reset();
    m_ws->setTokenProvider([auth = m_auth, limit = m_options.reconnectTokenLimit] {
        return tokenWithin(auth, limit);
    });
}

GameController::~GameController() {
    dispose();
}

void GameController::dispose() {
    if (!m_streamsOpen) return;
    stopTicker();
    unsubscribe();
    m_streamsOpen = false;
    ++m_onlineGeneration;
    ++m_botGeneration;
    m_ws->dispose();
}

// ---- Streams ----

void GameController::emitChange() {
    if (!m_streamsOpen) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_streamsOpen) emit changes();
        },
        Qt::QueuedConnection);
}

void GameController::emitMoveSound(MoveSoundKind kind) {
    if (!m_streamsOpen) return;
    QMetaObject::invokeMethod(
        this,
        [this, kind] {
            if (m_streamsOpen) emit moveSounds(kind);
        },
        Qt::QueuedConnection);
}

void GameController::subscribe() {
    QObject::connect(m_ws.get(), &WsClient::events, this, &GameController::onWsEvent);
    QObject::connect(m_ws.get(), &WsClient::stateStream, this, &GameController::onWsState);
    m_subscribed = true;
}

void GameController::unsubscribe() {
    if (!m_subscribed) return;
    QObject::disconnect(m_ws.get(), nullptr, this, nullptr);
    m_subscribed = false;
}

void GameController::startTicker() {
    m_ticker.start();
}

void GameController::stopTicker() {
    m_ticker.stop();
}

// ---- Starting games ----

QCoro::Task<void> GameController::initOnline() {
    if (!m_streamsOpen) co_return;
    QPointer<GameController> self(this);
    const quint64 generation = ++m_onlineGeneration;
    m_recoveryAttempted = false;
    m_mode = GameMode::online;
    m_matchmakingStatus = MatchmakingStatus::idle;
    reset();
    m_ws->markConnecting();
    emitChange();
    unsubscribe();
    subscribe();

    const auto token = co_await tokenWithin(m_auth, m_options.firstTokenLimit);
    // A later start, a bot game or the end of the screen takes over from here.
    if (!self || generation != m_onlineGeneration) co_return;
    if (!token || token->isEmpty()) {
        m_ws->markFailed();
        emitChange();
        co_return;
    }
    const bool connected = co_await connectWithin(m_ws.get(), *token, m_options.connectLimit);
    if (!self || generation != m_onlineGeneration) co_return;
    if (connected) startTicker();
    emitChange();
}

QCoro::Task<void> GameController::initLocalBot(int level) {
    if (!m_streamsOpen) co_return;
    QPointer<GameController> self(this);
    const quint64 generation = ++m_onlineGeneration;
    m_mode = GameMode::localBot;
    m_matchmakingStatus = MatchmakingStatus::idle;
    stopTicker();
    try {
        co_await m_ws->disconnect();
    } catch (...) {
    }
    if (!self || generation != m_onlineGeneration) co_return;
    reset();
    m_botLevel = level;
    m_engine = AnalysisEngine();
    m_localUciMoves.clear();
    emitChange();
}

void GameController::startOnline() {
    async::detached(initOnline());
}

void GameController::startLocalBot(int level) {
    async::detached(initLocalBot(level));
}

void GameController::reset() {
    m_playerSide = 0;
    m_game = std::make_shared<chess::Game>();
    recomputeState();
    m_serverState.reset();
    m_lastPly.reset();
    m_gameId.reset();
    m_seq.reset();
    m_opponentUid.reset();
    m_opponentRating.reset();
    m_playerRating.reset();
    m_lastCode.reset();
    m_result.reset();
    m_reason.reset();
    m_clockWhite.reset();
    m_clockBlack.reset();
    m_clockSync.reset();
    m_clockTurn.reset();
    m_serverMoves.clear();
    m_quickChat.clear();
    m_localUciMoves.clear();
    m_sanMoves = m_san.format({});
    m_drawOfferPhase = DrawOfferPhase::none;
    m_drawOfferedByMe = false;
    m_drawDeclinedPending = false;
    m_botLevel.reset();
    m_engine.reset();
    ++m_botGeneration;
    m_pendingMove.reset();
    // The game shown until now is left: a reconnect must not bring it back.
    m_ws->forgetGame();
}

// ---- Matchmaking ----

void GameController::findMatch(int botLevel, const QString& opponentKind, const QVariant& minRating,
                               const QVariant& maxRating, const QString& timeControl) {
    if (m_mode != GameMode::online || !timeControls().contains(timeControl) ||
        !opponentKinds().contains(opponentKind))
        return;
    m_timeControl = timeControl;
    m_matchmakingStatus = MatchmakingStatus::searching;
    std::optional<qint64> level;
    if ((opponentKind == kBot || opponentKind == QStringLiteral("any")) && botLevel >= 1 &&
        botLevel <= 7)
        level = botLevel;
    m_ws->sendMatchmaking(timeControl, opponentKind, level, optionalInt(minRating),
                          optionalInt(maxRating));
    emitChange();
}

void GameController::cancelMatchmaking() {
    if (m_mode != GameMode::online) return;
    m_ws->sendMatchmakingCancel();
    m_matchmakingStatus = MatchmakingStatus::cancelled;
    emitChange();
}

// ---- Moves ----

MoveResult GameController::onMove(const chess::BoardMove& boardMove) {
    const chess::BoardMove move = CastlingMoveTargets::resolve(*m_game, boardMove);
    const auto legal = chess::toLibraryMove(*m_game, move);
    switch (m_mode) {
    case GameMode::local:
        break;
    case GameMode::localBot:
        if (m_result || m_game->sideToMove() != chess::White) return MoveResult::rejected;
        break;
    case GameMode::online:
        if (!m_gameId || m_gameId->isEmpty()) return MoveResult::rejected;
        break;
    }
    const QString fenBefore = QString::fromStdString(m_game->fen());
    if (!legal || !m_game->makeMove(*legal)) return MoveResult::rejected;
    const MoveSoundKind sound = legal->isCapture() ? MoveSoundKind::capture : MoveSoundKind::move;
    recomputeState();

    if (m_mode == GameMode::localBot) {
        m_localUciMoves.append(LocalBotHelpers::moveToUci(move));
        m_sanMoves = m_san.format(m_localUciMoves);
        emitMoveSound(sound);
        updateLocalBotEndState();
        if (!m_result) async::detached(scheduleLocalBotReply());
    } else {
        emitMoveSound(sound);
        if (m_mode == GameMode::online) {
            const auto promotion =
                move.promotion.empty()
                    ? std::nullopt
                    : ChessNotation::promoToWire(QString::fromStdString(move.promotion));
            m_pendingMove = PendingMove{fenBefore, ChessNotation::squareToAlgebraic(move.from),
                                        ChessNotation::squareToAlgebraic(move.to), promotion};
            sendPendingMove();
        }
    }
    emitChange();
    return MoveResult::accepted;
}

QString GameController::onMove(int from, int to, const QString& promotion) {
    return wordOf(onMove(chess::BoardMove{from, to, promotion.toStdString()}));
}

// ---- Draws, resignation, chat ----

void GameController::offerDraw() {
    if (m_mode != GameMode::online || !m_gameId || m_drawOfferPhase != DrawOfferPhase::none) return;
    m_drawOfferedByMe = true;
    m_drawOfferPhase = DrawOfferPhase::outgoing;
    m_ws->sendDrawOffer(*m_gameId);
    emitChange();
}

void GameController::acceptDraw() {
    if (m_mode != GameMode::online || !m_gameId) return;
    m_ws->sendDrawAccept(*m_gameId);
    m_drawOfferPhase = DrawOfferPhase::none;
    m_drawOfferedByMe = false;
    emitChange();
}

void GameController::declineDraw() {
    if (m_mode != GameMode::online || !m_gameId) return;
    m_ws->sendDrawDecline(*m_gameId);
    m_drawOfferPhase = DrawOfferPhase::none;
    m_drawOfferedByMe = false;
    emitChange();
}

void GameController::resign() {
    if (m_mode == GameMode::localBot && !m_result) {
        m_result = QStringLiteral("0-1");
        m_reason = QStringLiteral("resignation");
        emitChange();
    } else if (m_mode == GameMode::online && m_gameId) {
        m_ws->sendResign(*m_gameId);
    }
}

void GameController::toggleFlip() {
    m_flipped = !m_flipped;
    emitChange();
}

void GameController::sendQuickChat(const QString& code) {
    if (m_mode != GameMode::online || !m_gameId || !QuickChat::codes().contains(code)) return;
    m_ws->sendQuickChat(*m_gameId, code);
    appendQuickChat(code);
    emitChange();
}

void GameController::appendQuickChat(const QString& code) {
    m_quickChat.append(code);
    while (m_quickChat.size() > kMaxQuickChatMessages)
        m_quickChat.removeFirst();
}

void GameController::setPlayerRating(std::optional<int> rating) {
    m_playerRating = rating;
    emitChange();
}

bool GameController::consumeDrawDeclined() {
    return std::exchange(m_drawDeclinedPending, false);
}

QList<CastlingHint> GameController::castlingHintsFor(std::optional<int> selectedSquare) const {
    return CastlingMoveTargets::hintsForUi(*m_game, state().playState, selectedSquare);
}

QVariantList GameController::castlingHints(int selectedSquare) const {
    QVariantList hints;
    const auto selected = selectedSquare < 0 ? std::nullopt : std::optional<int>(selectedSquare);
    for (const CastlingHint& hint : castlingHintsFor(selected))
        hints.append(QVariantMap{{"square", hint.square},
                                 {"kind", hint.kind == CastlingHintKind::rookTarget
                                              ? QStringLiteral("rookTarget")
                                              : QStringLiteral("kingLanding")}});
    return hints;
}

// ---- Board state ----

void GameController::recomputeState() {
    m_state = chess::boardViewState(*m_game, static_cast<chess::Color>(m_playerSide));
}

chess::BoardViewState GameController::state() const {
    chess::BoardViewState view = m_state;
    if (m_result) {
        // A game ended by resignation or by the service is over for the board too.
        view.playState = chess::PlayState::Finished;
        view.moves.clear();
        view.movesArePremoves = false;
    }
    return m_flipped ? chess::flipped(std::move(view)) : view;
}

std::vector<chess::BoardMove> GameController::boardMovesList() const {
    return CastlingMoveTargets::expandForUi(*m_game, state().moves);
}

// ---- Realtime events ----

void GameController::onWsEvent(const WsServerEventPtr& event) {
    if (!event || !m_streamsOpen) return;
    // Late news of a game the player has left (its last state, or the service's answer to a
    // resumption asked for before it was left) would bring it back onto the board.
    if (event->gameId() && isLeftGame(*event->gameId())) return;
    switch (event->kind()) {
    case WsEventKind::version:
        if (releaseAnnouncementConcernsUs(event->as<WsVersionEvent>()->payload().plat))
            async::detached(appUpdateController().recheck());
        break;
    case WsEventKind::quickChatMsg:
        appendQuickChat(event->as<WsQuickChatMsgEvent>()->payload().c);
        break;
    case WsEventKind::stats:
        m_stats = event->as<WsStatsEvent>()->payload();
        break;
    case WsEventKind::notice:
        onNotice(event->as<WsNoticeEvent>()->payload().c);
        break;
    case WsEventKind::error: {
        const QString code = event->as<WsErrorEvent>()->payload().c;
        m_lastCode = code;
        // The service has no such game to go on with: no state will follow, so the move it
        // never had leaves the board.
        if ((code == QStringLiteral("game_over") || code == QStringLiteral("not_in_game")) &&
            event->gameId() && event->gameId() == m_gameId)
            takeBackPendingMove();
        if (code == QStringLiteral("auth_invalid") || code == QStringLiteral("auth_expired"))
            async::detached(recoverRejectedSession());
        // The service cannot run its bot: no search for it goes on.
        if (code == QStringLiteral("bot_unavailable") &&
            m_matchmakingStatus == MatchmakingStatus::searching)
            m_matchmakingStatus = MatchmakingStatus::idle;
        break;
    }
    case WsEventKind::matchmakingFound: {
        const auto& found = event->as<WsMatchmakingFoundEvent>()->payload();
        m_matchmakingStatus = MatchmakingStatus::matched;
        m_gameId = found.g;
        m_opponentUid = found.uid;
        takeSide(found.side == QStringLiteral("b") ? 1 : 0);
        m_ws->trackGame(found.g, m_seq);
        break;
    }
    case WsEventKind::end: {
        const auto& end = event->as<WsEndEvent>()->payload();
        m_finishedGame = event->gameId() ? event->gameId() : m_gameId;
        if (m_finishedGame && m_ws->trackedGame() == m_finishedGame) m_ws->forgetGame();
        m_pendingMove.reset();
        m_result = end.res;
        m_reason = end.rsn;
        m_matchmakingStatus = MatchmakingStatus::idle;
        m_drawOfferPhase = DrawOfferPhase::none;
        m_drawOfferedByMe = false;
        m_drawDeclinedPending = false;
        m_clockTurn.reset();
        break;
    }
    case WsEventKind::clock: {
        const auto& clock = event->as<WsClockEvent>()->payload();
        storeClocks(clock.cw, clock.cb, m_clockTurn);
        break;
    }
    case WsEventKind::opponent: {
        const auto& opponent = event->as<WsOpponentEvent>()->payload();
        m_opponentUid = opponent.uid;
        m_opponentRating =
            opponent.rtg ? std::optional<int>(static_cast<int>(*opponent.rtg)) : std::nullopt;
        if (event->gameId()) trackServerGame(*event->gameId());
        break;
    }
    case WsEventKind::moveReject: {
        const auto& reject = event->as<WsMoveRejectEvent>()->payload();
        m_lastCode = reject.c;
        m_pendingMove.reset(); // the service's position wins
        applyState(reject.st, std::nullopt);
        break;
    }
    case WsEventKind::moveOk: {
        const auto& ok = event->as<WsMoveOkEvent>()->payload();
        m_pendingMove.reset();
        if (ok.st) applyState(*ok.st, std::nullopt);
        break;
    }
    case WsEventKind::state: {
        const auto& state = event->as<WsStateEvent>()->payload();
        if (event->gameId()) trackServerGame(*event->gameId());
        applyState(state.st, state.seq);
        break;
    }
    case WsEventKind::welcome: {
        const auto& welcome = event->as<WsWelcomeEvent>()->payload();
        if (welcome.g) {
            trackServerGame(*welcome.g);
            if (welcome.side == QStringLiteral("w") || welcome.side == QStringLiteral("b"))
                takeSide(welcome.side == QStringLiteral("b") ? 1 : 0);
        } else if (m_matchmakingStatus == MatchmakingStatus::searching)
            m_matchmakingStatus = MatchmakingStatus::idle;
        break;
    }
    case WsEventKind::unknown:
        break;
    }
    emitChange();
}

void GameController::onNotice(const QString& code) {
    if (code == QStringLiteral("queued")) {
        m_matchmakingStatus = MatchmakingStatus::searching;
    } else if (code == QStringLiteral("draw_offered")) {
        m_drawOfferPhase = m_drawOfferedByMe ? DrawOfferPhase::outgoing : DrawOfferPhase::incoming;
    } else if (code == QStringLiteral("draw_declined")) {
        m_drawOfferPhase = DrawOfferPhase::none;
        m_drawOfferedByMe = false;
        m_drawDeclinedPending = true;
    } else {
        m_lastCode = code;
    }
}

void GameController::onWsState(WsConnectionState state) {
    // A move handed to a connection that went down may never have arrived.
    if (state != WsConnectionState::connected && m_pendingMove) m_pendingMove->sent = false;
    emitChange();
}

bool GameController::isLeftGame(const QString& gameId) const {
    return m_finishedGame == gameId && m_gameId != gameId;
}

void GameController::trackServerGame(const QString& gameId) {
    if (isLeftGame(gameId)) return;
    m_gameId = gameId;
    m_matchmakingStatus = MatchmakingStatus::idle;
    if (gameId != m_finishedGame) m_ws->trackGame(gameId, m_seq);
}

void GameController::takeSide(int side) {
    if (side == m_playerSide) return;
    m_playerSide = side;
    recomputeState();
}

void GameController::storeSeq(qint64 seq) {
    m_seq = seq;
    const QString game = m_ws->trackedGame().value_or(m_gameId.value_or(QString()));
    if (!game.isEmpty() && game != m_finishedGame) m_ws->trackGame(game, seq);
}

void GameController::sendPendingMove() {
    if (!m_pendingMove || m_pendingMove->sent || !m_gameId ||
        m_ws->state() != WsConnectionState::connected)
        return;
    m_ws->sendMove(*m_gameId, m_pendingMove->from, m_pendingMove->to, m_pendingMove->promotion);
    m_pendingMove->sent = true;
}

// A service state while a move of the user is pending: true when the board keeps showing the
// move, because the service is still at the position it was made in and the game goes on (it is
// sent now if it has not reached this connection yet). A state that has the move ends the wait;
// any other state wins over the move.
bool GameController::keepPendingMove(const WsGameState& state) {
    if (!m_pendingMove) return false;
    const QString fen = state.fen.trimmed();
    if (fen == m_pendingMove->fenBefore.trimmed() && isLive(state.st) && !m_result) {
        sendPendingMove();
        return true;
    }
    m_pendingMove.reset();
    return false;
}

void GameController::takeBackPendingMove() {
    if (!m_pendingMove) return;
    m_pendingMove.reset();
    m_game->undo();
    recomputeState();
}

std::optional<int> GameController::plyFromFen(const QString& fen) {
    if (fen.isEmpty()) return std::nullopt;
    const QStringList fields = fen.split(QLatin1Char(' '));
    if (fields.size() < 6) return std::nullopt;
    bool ok = false;
    const int fullMove = fields[5].toInt(&ok);
    if (!ok || fullMove <= 0) return std::nullopt;
    return (fullMove - 1) * 2 + (fields[1] == QStringLiteral("b") ? 1 : 0);
}

void GameController::applyState(const WsGameState& state, std::optional<qint64> seq) {
    const auto ply = plyFromFen(state.fen);
    if (ply && m_lastPly && *ply < *m_lastPly) {
        // Older than the board: only a newer sequence number is worth keeping.
        if (seq && (!m_seq || *seq > *m_seq)) storeSeq(*seq);
        return;
    }
    m_serverState = state;
    m_sanMoves = m_san.format(state.moves);
    if (seq) storeSeq(*seq);
    if (!state.fen.isEmpty()) {
        if (keepPendingMove(state))
            m_serverMoves = state.moves;
        else
            syncBoardFromServer(state.fen, state.moves);
        if (ply) m_lastPly = ply;
    }
    storeClocks(state.cw, state.cb, runningClock(state, ply));
    if (state.st && !state.st->isEmpty()) m_matchmakingStatus = MatchmakingStatus::idle;
}

void GameController::syncBoardFromServer(const QString& fen, const QStringList& moves) {
    const auto sameFen = [this, target = fen.trimmed()] {
        return QString::fromStdString(m_game->fen()).trimmed() == target;
    };
    if (sameFen()) {
        m_serverMoves = moves;
        recomputeState();
        return;
    }
    if (moves.size() == m_serverMoves.size() + 1 &&
        std::equal(m_serverMoves.begin(), m_serverMoves.end(), moves.begin())) {
        if (const auto next = m_game->findMove(moves.last().toStdString())) {
            const bool capture = next->isCapture();
            if (m_game->makeMove(*next) && sameFen()) {
                recomputeState();
                m_serverMoves = moves;
                emitMoveSound(capture ? MoveSoundKind::capture : MoveSoundKind::move);
                return;
            }
        }
    }
    m_game->loadFen(fen.trimmed().toStdString());
    recomputeState();
    m_serverMoves = moves;
}

// ---- Clocks ----

void GameController::storeClocks(std::optional<qint64> white, std::optional<qint64> black,
                                 std::optional<QString> turn) {
    if (white) m_clockWhite = std::max<qint64>(0, *white);
    if (black) m_clockBlack = std::max<qint64>(0, *black);
    m_clockTurn = std::move(turn);
    m_clockSync = m_options.clock();
}

std::optional<qint64> GameController::displayedClock(const std::optional<qint64>& value,
                                                     const QString& letter) const {
    if (!value || !m_clockSync) return std::nullopt;
    if (m_clockTurn != letter) return value;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_options.clock() - *m_clockSync)
            .count();
    return std::max<qint64>(0, *value - elapsed);
}

std::optional<qint64> GameController::clockWhiteMs() const {
    return displayedClock(m_clockWhite, QStringLiteral("w"));
}

std::optional<qint64> GameController::clockBlackMs() const {
    return displayedClock(m_clockBlack, QStringLiteral("b"));
}

// ---- Bot games ----

void GameController::updateLocalBotEndState() {
    if (const auto end = LocalBotHelpers::endStateFor(*m_game)) {
        m_result = end->result;
        m_reason = end->reason;
    }
}

QCoro::Task<void> GameController::scheduleLocalBotReply() {
    if (m_mode != GameMode::localBot || !m_engine || !m_botLevel) co_return;
    QPointer<GameController> self(this);
    const quint64 generation = ++m_botGeneration;
    std::optional<BotReply> reply;
    try {
        reply = co_await LocalBotHelpers::botUciReply(*m_engine, *m_game, *m_botLevel);
    } catch (...) {
        co_return; // the bot does not move, and nothing is shown
    }
    if (!self || m_mode != GameMode::localBot || generation != m_botGeneration || m_result ||
        !reply)
        co_return;
    if (!m_game->makeMove(reply->uci.toStdString())) co_return;
    m_localUciMoves.append(reply->uci);
    m_sanMoves = m_san.format(m_localUciMoves);
    recomputeState();
    emitMoveSound(reply->capture ? MoveSoundKind::capture : MoveSoundKind::move);
    updateLocalBotEndState();
    emitChange();
}

// ---- Session recovery ----

QCoro::Task<void> GameController::recoverRejectedSession() {
    if (m_mode != GameMode::online || m_recoveryAttempted) co_return;
    m_recoveryAttempted = true;
    QPointer<GameController> self(this);
    QPointer<services::AuthService> auth = m_auth;
    if (!auth) co_return;
    const quint64 generation = m_onlineGeneration;
    const std::optional<QString> current = auth->currentAccessToken();
    std::optional<QString> fresh;
    try {
        if (current && !services::AuthService::isGuestJwt(*current))
            fresh = co_await auth->ensureAccessToken(std::nullopt, false);
        else
            fresh = co_await auth->replaceRejectedGuest();
    } catch (...) {
    }
    if (!self || generation != m_onlineGeneration) co_return;
    if (fresh && fresh == current) co_return;
    if (fresh) co_await connectWithin(m_ws.get(), *fresh, m_options.connectLimit);
    if (!self) co_return;
    emitChange();
}

// ---- QML readers ----

WsConnectionState GameController::wsState() const {
    return m_ws->state();
}

QString GameController::wsStateWord() const {
    switch (wsState()) {
    case WsConnectionState::disconnected:
        return QStringLiteral("disconnected");
    case WsConnectionState::connecting:
        return QStringLiteral("connecting");
    case WsConnectionState::connected:
        return QStringLiteral("connected");
    case WsConnectionState::reconnecting:
        return QStringLiteral("reconnecting");
    case WsConnectionState::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QVariant GameController::statsVariant() const {
    if (!m_stats) return {};
    return QVariantMap{
        {"onl", m_stats->onl}, {"q", m_stats->q}, {"ag", m_stats->ag}, {"tg", m_stats->tg}};
}

QVariant GameController::opponentRatingVariant() const {
    return variantOf(m_opponentRating);
}

QVariant GameController::playerRatingVariant() const {
    return variantOf(m_playerRating);
}

QVariant GameController::botLevelVariant() const {
    return variantOf(m_botLevel);
}

QVariant GameController::serverStateVariant() const {
    if (!m_serverState) return {};
    const WsGameState& s = *m_serverState;
    const auto text = [](const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); };
    return QVariantMap{{"fen", s.fen},          {"turn", text(s.turn)},  {"moves", s.moves},
                       {"cw", variantOf(s.cw)}, {"cb", variantOf(s.cb)}, {"st", text(s.st)}};
}

QVariant GameController::clockWhiteVariant() const {
    return variantOf(clockWhiteMs());
}

QVariant GameController::clockBlackVariant() const {
    return variantOf(clockBlackMs());
}

QString GameController::fen() const {
    return QString::fromStdString(m_game->fen());
}

QStringList GameController::boardSquares() const {
    QStringList squares;
    squares.reserve(64);
    for (chess::Piece piece : m_state.squares) {
        const char letter = pieceLetter(piece);
        squares.append(letter == '.' ? QString() : QString(QLatin1Char(letter)));
    }
    return squares;
}

int GameController::orientation() const {
    return state().orientation;
}

int GameController::sideToMove() const {
    return m_state.sideToMove;
}

int GameController::lastMoveFrom() const {
    return m_state.lastMoveFrom.value_or(-1);
}

int GameController::lastMoveTo() const {
    return m_state.lastMoveTo.value_or(-1);
}

int GameController::checkSquare() const {
    return m_state.checkSquare.value_or(-1);
}

bool GameController::checkmate() const {
    return m_state.checkmate;
}

QString GameController::playStateWord() const {
    switch (state().playState) {
    case chess::PlayState::OurTurn:
        return QStringLiteral("ourTurn");
    case chess::PlayState::TheirTurn:
        return QStringLiteral("theirTurn");
    case chess::PlayState::Finished:
        return QStringLiteral("finished");
    case chess::PlayState::Observing:
        return QStringLiteral("observing");
    }
    return {};
}

QVariantList GameController::boardMovesVariant() const {
    QVariantList moves;
    for (const chess::BoardMove& move : boardMovesList())
        moves.append(QVariantMap{{"from", move.from},
                                 {"to", move.to},
                                 {"promotion", QString::fromStdString(move.promotion)}});
    return moves;
}

bool GameController::movesArePremoves() const {
    return state().movesArePremoves;
}
