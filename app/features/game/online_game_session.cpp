#include "features/game/online_game_session.h"

#include "core/async.h"
#include "core/protocol_words.h"
#include "features/game/quick_chat.h"
#include "protocol/match_terms.h"
#include "services/auth_service.h"
#include "services/chess_notation.h"

#include <algorithm>
#include <chess/game.h>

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

// The game that `moves` (UCI) make from the start; none when one of them is not legal there.
std::optional<chess::Game> replayedFromStart(const QStringList& moves) {
    chess::Game game;
    for (const QString& move : moves)
        if (!game.makeMove(move.toStdString())) return std::nullopt;
    return game;
}

bool sameFenAs(const chess::Game& game, const QString& fen) {
    return QString::fromStdString(game.fen()).trimmed() == fen.trimmed();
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

const QStringList& OnlineGameSession::timeControls() {
    static const QStringList list = protocolWords(protocol::kTimeControls);
    return list;
}

const QStringList& OnlineGameSession::opponentKinds() {
    static const QStringList list = protocolWords(protocol::kOpponentKinds);
    return list;
}

OnlineGameSession::OnlineGameSession(GameOnBoard& live, GameClock& clock,
                                     services::AuthService* auth,
                                     const GameControllerOptions& options, QObject* parent)
    : QObject(parent), m_live(live), m_clock(clock), m_options(options),
      m_ws(std::make_unique<WsClient>(m_options.ws)), m_auth(auth) {
    m_ws->setTokenProvider([auth = m_auth, limit = m_options.reconnectTokenLimit] {
        return tokenWithin(auth, limit);
    });
}

OnlineGameSession::~OnlineGameSession() {
    dispose();
}

void OnlineGameSession::dispose() {
    if (!m_open) return;
    unsubscribe();
    m_open = false;
    ++m_generation;
    m_ws->dispose();
}

void OnlineGameSession::subscribe() {
    QObject::connect(m_ws.get(), &WsClient::events, this, &OnlineGameSession::onWsEvent);
    QObject::connect(m_ws.get(), &WsClient::stateStream, this, &OnlineGameSession::onWsState);
    m_subscribed = true;
}

void OnlineGameSession::unsubscribe() {
    if (!m_subscribed) return;
    QObject::disconnect(m_ws.get(), nullptr, this, nullptr);
    m_subscribed = false;
}

// ---- Connection ----

QCoro::Task<void> OnlineGameSession::start() {
    if (!m_open) co_return;
    QPointer<OnlineGameSession> self(this);
    const quint64 generation = ++m_generation;
    m_recoveryAttempted = false;
    m_matchmakingStatus = MatchmakingStatus::idle;
    m_ws->markConnecting();
    m_live.changed();
    unsubscribe();
    subscribe();

    const auto token = co_await tokenWithin(m_auth, m_options.firstTokenLimit);
    // A later start, a bot game or the end of the screen takes over from here.
    if (!self || generation != m_generation) co_return;
    if (!token || token->isEmpty()) {
        m_ws->markFailed();
        m_live.changed();
        co_return;
    }
    const bool connected = co_await connectWithin(m_ws.get(), *token, m_options.connectLimit);
    if (!self || generation != m_generation) co_return;
    if (connected) m_clock.startTicking();
    m_live.changed();
}

QCoro::Task<bool> OnlineGameSession::leave() {
    if (!m_open) co_return false;
    QPointer<OnlineGameSession> self(this);
    const quint64 generation = ++m_generation;
    m_matchmakingStatus = MatchmakingStatus::idle;
    try {
        co_await m_ws->disconnect();
    } catch (...) {
    }
    co_return self&& generation == m_generation;
}

void OnlineGameSession::resetGame() {
    m_serverState.reset();
    m_lastPly.reset();
    m_gameId.reset();
    m_seq.reset();
    m_opponentUid.reset();
    m_opponentRating.reset();
    m_opponentName.clear();
    m_lastCode.reset();
    m_serverMoves.clear();
    m_quickChat.clear();
    m_drawOfferPhase = DrawOfferPhase::none;
    m_drawOfferedByMe = false;
    m_drawDeclinedPending = false;
    m_pendingMove.reset();
    // The game shown until now is left: a reconnect must not bring it back.
    m_ws->forgetGame();
}

// ---- Matchmaking ----

void OnlineGameSession::findMatch(int botLevel, const QString& opponentKind,
                                  std::optional<qint64> minRating, std::optional<qint64> maxRating,
                                  const QString& timeControl) {
    if (!timeControls().contains(timeControl) || !opponentKinds().contains(opponentKind)) return;
    m_timeControl = timeControl;
    m_matchmakingStatus = MatchmakingStatus::searching;
    std::optional<qint64> level;
    if ((opponentKind == kBot || opponentKind == QStringLiteral("any")) && botLevel >= 1 &&
        botLevel <= 7)
        level = botLevel;
    m_ws->sendMatchmaking(timeControl, opponentKind, level, minRating, maxRating);
    m_live.changed();
}

void OnlineGameSession::cancelMatchmaking() {
    m_ws->sendMatchmakingCancel();
    m_matchmakingStatus = MatchmakingStatus::cancelled;
    m_live.changed();
}

// ---- The user's actions ----

void OnlineGameSession::sendUserMove(const QString& fenBefore, const chess::BoardMove& move) {
    const auto promotion = move.promotion.empty()
                               ? std::nullopt
                               : ChessNotation::promoToWire(QString::fromStdString(move.promotion));
    m_pendingMove = PendingMove{fenBefore, ChessNotation::squareToAlgebraic(move.from),
                                ChessNotation::squareToAlgebraic(move.to), promotion};
    sendPendingMove();
}

std::optional<QString> OnlineGameSession::pendingMoveUci() const {
    if (!m_pendingMove) return std::nullopt;
    return m_pendingMove->from + m_pendingMove->to + m_pendingMove->promotion.value_or(QString());
}

void OnlineGameSession::offerDraw() {
    if (!m_gameId || m_drawOfferPhase != DrawOfferPhase::none) return;
    m_drawOfferedByMe = true;
    m_drawOfferPhase = DrawOfferPhase::outgoing;
    m_ws->sendDrawOffer(*m_gameId);
    m_live.changed();
}

void OnlineGameSession::acceptDraw() {
    if (!m_gameId) return;
    m_ws->sendDrawAccept(*m_gameId);
    m_drawOfferPhase = DrawOfferPhase::none;
    m_drawOfferedByMe = false;
    m_live.changed();
}

void OnlineGameSession::declineDraw() {
    if (!m_gameId) return;
    m_ws->sendDrawDecline(*m_gameId);
    m_drawOfferPhase = DrawOfferPhase::none;
    m_drawOfferedByMe = false;
    m_live.changed();
}

void OnlineGameSession::resign() {
    if (m_gameId) m_ws->sendResign(*m_gameId);
}

bool OnlineGameSession::canAbort() const {
    // The board may have been set from a FEN without its moves: the FEN counts the plies.
    return hasGame() && !m_live.result &&
           plyFromFen(QString::fromStdString(m_live.game->fen())).value_or(2) < 2;
}

void OnlineGameSession::abort() {
    if (canAbort()) m_ws->sendAbort(*m_gameId);
}

void OnlineGameSession::sendQuickChat(const QString& code) {
    if (!m_gameId || !QuickChat::codes().contains(code)) return;
    m_ws->sendQuickChat(*m_gameId, code);
    appendQuickChat(code);
    m_live.changed();
}

void OnlineGameSession::appendQuickChat(const QString& code) {
    m_quickChat.append(code);
    while (m_quickChat.size() > kMaxQuickChatMessages)
        m_quickChat.removeFirst();
}

// ---- Realtime events ----

void OnlineGameSession::onWsEvent(const WsServerEventPtr& event) {
    if (!event || !m_open) return;
    // Late news of a game the player has left (its last state, or the service's answer to a
    // resumption asked for before it was left) would bring it back onto the board.
    if (event->gameId() && isLeftGame(*event->gameId())) return;
    switch (event->kind()) {
    case WsEventKind::version:
        emit releaseAnnounced(event->as<WsVersionEvent>()->payload().plat);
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
        if (m_opponentUid != found.uid) m_opponentName.clear();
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
        m_live.result = end.res;
        m_live.reason = end.rsn;
        m_matchmakingStatus = MatchmakingStatus::idle;
        m_drawOfferPhase = DrawOfferPhase::none;
        m_drawOfferedByMe = false;
        m_drawDeclinedPending = false;
        m_clock.stopRunning();
        break;
    }
    case WsEventKind::clock: {
        const auto& clock = event->as<WsClockEvent>()->payload();
        m_clock.storeValues(clock.cw, clock.cb);
        break;
    }
    case WsEventKind::opponent: {
        const auto& opponent = event->as<WsOpponentEvent>()->payload();
        m_opponentUid = opponent.uid;
        m_opponentName = opponent.name;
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
    m_live.changed();
}

void OnlineGameSession::onNotice(const QString& code) {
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

void OnlineGameSession::onWsState(WsConnectionState state) {
    // A move handed to a connection that went down may never have arrived.
    if (state != WsConnectionState::connected && m_pendingMove) m_pendingMove->sent = false;
    m_live.changed();
}

bool OnlineGameSession::isLeftGame(const QString& gameId) const {
    return m_finishedGame == gameId && m_gameId != gameId;
}

void OnlineGameSession::trackServerGame(const QString& gameId) {
    if (isLeftGame(gameId)) return;
    m_gameId = gameId;
    m_matchmakingStatus = MatchmakingStatus::idle;
    if (gameId != m_finishedGame) m_ws->trackGame(gameId, m_seq);
}

void OnlineGameSession::takeSide(int side) {
    if (side == m_live.playerSide) return;
    m_live.playerSide = side;
    m_live.recomputeState();
}

void OnlineGameSession::storeSeq(qint64 seq) {
    m_seq = seq;
    const QString game = m_ws->trackedGame().value_or(m_gameId.value_or(QString()));
    if (!game.isEmpty() && game != m_finishedGame) m_ws->trackGame(game, seq);
}

// ---- The user's pending move ----

void OnlineGameSession::sendPendingMove() {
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
bool OnlineGameSession::keepPendingMove(const WsGameState& state) {
    if (!m_pendingMove) return false;
    const QString fen = state.fen.trimmed();
    if (fen == m_pendingMove->fenBefore.trimmed() && isLive(state.st) && !m_live.result) {
        sendPendingMove();
        return true;
    }
    m_pendingMove.reset();
    return false;
}

void OnlineGameSession::takeBackPendingMove() {
    if (!m_pendingMove) return;
    m_pendingMove.reset();
    m_live.game->undo();
    m_live.recomputeState();
}

// ---- Service states ----

std::optional<int> OnlineGameSession::plyFromFen(const QString& fen) {
    if (fen.isEmpty()) return std::nullopt;
    const QStringList fields = fen.split(QLatin1Char(' '));
    if (fields.size() < 6) return std::nullopt;
    bool ok = false;
    const int fullMove = fields[5].toInt(&ok);
    if (!ok || fullMove <= 0) return std::nullopt;
    return (fullMove - 1) * 2 + (fields[1] == QStringLiteral("b") ? 1 : 0);
}

void OnlineGameSession::applyState(const WsGameState& state, std::optional<qint64> seq) {
    const auto ply = plyFromFen(state.fen);
    if (ply && m_lastPly && *ply < *m_lastPly) {
        // Older than the board: only a newer sequence number is worth keeping.
        if (seq && (!m_seq || *seq > *m_seq)) storeSeq(*seq);
        return;
    }
    m_serverState = state;
    m_live.sanMoves = m_live.san.format(state.moves);
    if (seq) storeSeq(*seq);
    if (!state.fen.isEmpty()) {
        if (keepPendingMove(state))
            m_serverMoves = state.moves;
        else
            syncBoardFromServer(state.fen, state.moves);
        if (ply) m_lastPly = ply;
    }
    m_clock.store(state.cw, state.cb, runningClock(state, ply));
    if (state.st && !state.st->isEmpty()) m_matchmakingStatus = MatchmakingStatus::idle;
}

void OnlineGameSession::syncBoardFromServer(const QString& fen, const QStringList& moves) {
    chess::Game& game = *m_live.game;
    if (sameFenAs(game, fen)) {
        m_serverMoves = moves;
        m_live.recomputeState();
        return;
    }
    if (moves.size() == m_serverMoves.size() + 1 &&
        std::equal(m_serverMoves.begin(), m_serverMoves.end(), moves.begin())) {
        if (const auto next = game.findMove(moves.last().toStdString())) {
            const bool capture = next->isCapture();
            if (game.makeMove(*next) && sameFenAs(game, fen)) {
                m_live.recomputeState();
                m_serverMoves = moves;
                m_live.moveMade(capture ? MoveSoundKind::capture : MoveSoundKind::move);
                return;
            }
        }
    }
    // Another position (a move of ours the service never had, a resumption after a restart):
    // the service's moves played from the start keep the game's history (the move list, the
    // repetitions, what a review shows); only moves that do not lead to its position leave the
    // board with the position alone.
    if (auto replayed = replayedFromStart(moves); replayed && sameFenAs(*replayed, fen))
        game = std::move(*replayed);
    else
        game.loadFen(fen.trimmed().toStdString());
    m_live.recomputeState();
    m_serverMoves = moves;
}

// ---- Session recovery ----

QCoro::Task<void> OnlineGameSession::recoverRejectedSession() {
    if (m_live.mode != GameMode::online || m_recoveryAttempted) co_return;
    m_recoveryAttempted = true;
    QPointer<OnlineGameSession> self(this);
    QPointer<services::AuthService> auth = m_auth;
    if (!auth) co_return;
    const quint64 generation = m_generation;
    const std::optional<QString> current = auth->currentAccessToken();
    std::optional<QString> fresh;
    try {
        if (current && !services::AuthService::isGuestJwt(*current))
            fresh = co_await auth->ensureAccessToken(std::nullopt, false);
        else
            fresh = co_await auth->replaceRejectedGuest();
    } catch (...) {
    }
    if (!self || generation != m_generation) co_return;
    if (fresh && fresh == current) co_return;
    if (fresh) co_await connectWithin(m_ws.get(), *fresh, m_options.connectLimit);
    if (!self) co_return;
    m_live.changed();
}
