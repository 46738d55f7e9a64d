/*
 * Routes the player's actions to either the online session or the local bot game, chosen by the
 * live mode, and shares the live game state and one GameClock with both. The parts report back
 * through callbacks on the live state, which become queued `changes` and `moveSounds` signals,
 * dropped once dispose has closed the streams. The board readers go through shownState or state.
 * shownState gives the live position or, while a ply is being looked back at, the position
 * replayed from the played moves. state adds the end of the game and the flip. The QML readers
 * turn these into words, maps and invalid variants.
 */
#include "features/game/game_controller.h"

#include "core/async.h"
#include "features/game/local_bot_game.h"
#include "features/game/online_game_session.h"
#include "features/game/quick_chat.h"

#include <QMetaObject>
#include <QVariantMap>

namespace {

// Invalid, null and non-numeric values all give none; for example "1200" gives 1200, and "abc"
// gives none because the conversion fails.
std::optional<qint64> optionalInt(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// An absent value becomes an invalid QVariant, which QML reads as undefined.
QVariant variantOf(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant variantOf(const std::optional<qint64>& value) {
    return value ? QVariant(*value) : QVariant();
}

} // namespace

// These static lists and the FEN parser are forwarded to the online session and quick chat, so the
// controller exposes exactly their values.
const QStringList& GameController::timeControls() {
    return OnlineGameSession::timeControls();
}

const QStringList& GameController::opponentKinds() {
    return OnlineGameSession::opponentKinds();
}

const QStringList& GameController::quickChatCodes() {
    return QuickChat::codes();
}

std::optional<int> GameController::plyFromFen(const QString& fen) {
    return OnlineGameSession::plyFromFen(fen);
}

// ---- Construction ----

GameController::GameController(services::AuthService* auth, GameControllerOptions options,
                               QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_clock(m_options.clock, m_options.tickInterval),
      m_online(std::make_unique<OnlineGameSession>(m_live, m_clock, auth, m_options)),
      m_bot(std::make_unique<LocalBotGame>(m_live)) {
    // Compilation fails if the controller's chat limit and the session's limit ever differ.
    static_assert(kMaxQuickChatMessages == OnlineGameSession::kMaxQuickChatMessages);
    // The bot and online parts notify only through these callbacks, so their changes pass through
    // the same stream gating as the controller's own.
    m_live.changed = [this] { emitChange(); };
    m_live.moveMade = [this](MoveSoundKind kind) { emitMoveSound(kind); };
    // Each tick counts as a change, so the running clock redraws and the low-time check runs.
    QObject::connect(&m_clock, &GameClock::tick, this, &GameController::emitChange);
    QObject::connect(m_online.get(), &OnlineGameSession::releaseAnnounced, this,
                     &GameController::releaseAnnounced);
    // The controller starts from the same cleared state that every new game begins with.
    reset();
}

GameController::~GameController() {
    dispose();
}

// Calling it a second time does nothing. The streams are closed before the parts are disposed, so
// anything they report while shutting down is dropped.
void GameController::dispose() {
    if (!m_streamsOpen) return;
    m_clock.stopTicking();
    m_streamsOpen = false;
    m_bot->dispose();
    m_online->dispose();
}

// ---- Streams ----

void GameController::emitChange() {
    if (!m_streamsOpen) return;
    // The low-time check runs on every change, including every clock tick.
    checkLowTime();
    // The signal is queued, so it arrives from the event loop after the current call returns. The
    // flag is checked again because dispose may have run in between.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_streamsOpen) emit changes();
        },
        Qt::QueuedConnection);
}

void GameController::checkLowTime() {
    // Only an unfinished online game that has a game id can warn.
    if (m_live.mode != GameMode::online || m_live.result || !m_online->hasGame()) return;
    // Side 0 reads the white clock and any other side reads the black one.
    const auto own = m_live.playerSide == 0 ? m_clock.whiteMs() : m_clock.blackMs();
    // The warning is raised only when the low-time tracker accepts this game id and remaining
    // time. A missing clock value never warns.
    if (!own || !m_lowTime.observe(*m_online->gameId(), *own)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_streamsOpen) emit lowTimeWarning();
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

// ---- Starting games ----

QCoro::Task<void> GameController::initOnline() {
    if (!m_streamsOpen) co_return;
    // The mode is set before the state is cleared, and the session is started on the cleared
    // state.
    m_live.mode = GameMode::online;
    reset();
    co_await m_online->start();
}

QCoro::Task<void> GameController::initLocalBot(int level) {
    if (!m_streamsOpen) co_return;
    // The guard tells whether the controller was destroyed during the await below.
    QPointer<GameController> self(this);
    m_live.mode = GameMode::localBot;
    // The ticker stops first, so an online clock does not keep redrawing while the online game is
    // left.
    m_clock.stopTicking();
    const bool current = co_await m_online->leave();
    // The bot is not started if the controller is gone or if leave reports false.
    if (!self || !current) co_return;
    reset();
    m_bot->start(level);
    emitChange();
}

void GameController::startOnline() {
    // The task runs detached, and nothing awaits it or sees its result.
    async::detached(initOnline());
}

void GameController::startLocalBot(int level) {
    async::detached(initLocalBot(level));
}

void GameController::reset() {
    // The flip is not cleared here, so the board orientation carries over from game to game.
    m_viewedPly.reset();
    m_live.reset();
    m_playerRating.reset();
    m_clock.reset();
    m_bot->reset();
    m_online->resetGame();
}

// ---- Matchmaking ----

void GameController::findMatch(int botLevel, const QString& opponentKind, const QVariant& minRating,
                               const QVariant& maxRating, const QString& timeControl) {
    // Matchmaking is ignored outside online mode. The rating bounds come from QML, and an invalid,
    // null or non-numeric bound becomes none.
    if (m_live.mode != GameMode::online) return;
    m_online->findMatch(botLevel, opponentKind, optionalInt(minRating), optionalInt(maxRating),
                        timeControl);
}

void GameController::cancelMatchmaking() {
    if (m_live.mode == GameMode::online) m_online->cancelMatchmaking();
}

// ---- Moves ----

MoveResult GameController::onMove(const chess::BoardMove& boardMove) {
    // A move is always made on the live position: looking back ends first.
    if (m_viewedPly) {
        m_viewedPly.reset();
        emitChange();
    }
    // A live game must exist here, because it is dereferenced without a check.
    chess::Game& game = *m_live.game;
    // The gesture is resolved before the legality lookup, so the move that is checked, made and
    // sent is the resolved one.
    const chess::BoardMove move = CastlingMoveTargets::resolve(game, boardMove);
    const auto legal = chess::toLibraryMove(game, move);
    // A rejection from here on leaves the game unchanged, but the ended look-back stays ended.
    switch (m_live.mode) {
    case GameMode::local:
        break;
    case GameMode::localBot:
        if (!m_bot->acceptsUserMove()) return MoveResult::rejected;
        break;
    case GameMode::online:
        if (!m_online->hasGame()) return MoveResult::rejected;
        break;
    }
    // The position is captured before the move is made, because the online session is sent the
    // position the move was played from.
    const QString fenBefore = QString::fromStdString(game.fen());
    // A move that has no library equivalent, or that the game refuses, is rejected with nothing
    // else changed.
    if (!legal || !game.makeMove(*legal)) return MoveResult::rejected;
    const MoveSoundKind sound = legal->isCapture() ? MoveSoundKind::capture : MoveSoundKind::move;
    // The state is recomputed before the sound and before the bot or session hears of the move, so
    // they see the new position. In local mode nothing is forwarded.
    m_live.recomputeState();
    emitMoveSound(sound);
    if (m_live.mode == GameMode::localBot)
        m_bot->afterUserMove(move);
    else if (m_live.mode == GameMode::online)
        m_online->sendUserMove(fenBefore, move);
    emitChange();
    return MoveResult::accepted;
}

QString GameController::onMove(int from, int to, const QString& promotion) {
    // The result is turned into a word for QML.
    return wordOf(onMove(chess::BoardMove{from, to, promotion.toStdString()}));
}

// ---- Draws, resignation, chat ----

void GameController::offerDraw() {
    if (m_live.mode == GameMode::online) m_online->offerDraw();
}

void GameController::acceptDraw() {
    if (m_live.mode == GameMode::online) m_online->acceptDraw();
}

void GameController::declineDraw() {
    if (m_live.mode == GameMode::online) m_online->declineDraw();
}

void GameController::resign() {
    if (m_live.mode == GameMode::localBot) {
        // A change is announced only when the bot accepts the resignation.
        if (m_bot->resign()) emitChange();
    } else if (m_live.mode == GameMode::online) {
        m_online->resign();
    }
}

void GameController::abort() {
    if (m_live.mode == GameMode::online) m_online->abort();
}

bool GameController::canAbort() const {
    return m_live.mode == GameMode::online && m_online->canAbort();
}

void GameController::takeBack() {
    // After a successful take-back the look-back is cleared, since the viewed ply may lie beyond
    // the shortened move list.
    if (m_live.mode != GameMode::localBot || !m_bot->takeBack()) return;
    m_viewedPly.reset();
    emitChange();
}

bool GameController::canTakeBack() const {
    return m_live.mode == GameMode::localBot && m_bot->canTakeBack();
}

void GameController::toggleFlip() {
    // The flip is a view setting that only state applies; the game itself is untouched.
    m_flipped = !m_flipped;
    emitChange();
}

void GameController::sendQuickChat(const QString& code) {
    if (m_live.mode == GameMode::online) m_online->sendQuickChat(code);
}

void GameController::setPlayerRating(std::optional<int> rating) {
    m_playerRating = rating;
    emitChange();
}

bool GameController::consumeDrawDeclined() {
    return m_online->consumeDrawDeclined();
}

QList<CastlingHint> GameController::castlingHintsFor(std::optional<int> selectedSquare) const {
    // The hints use the play state from state, which counts a finished game, but they read the
    // live game even while an earlier ply is shown.
    return CastlingMoveTargets::hintsForUi(*m_live.game, state().playState, selectedSquare);
}

QVariantList GameController::castlingHints(int selectedSquare) const {
    QVariantList hints;
    // Any negative square means no selection, so -1 gives none.
    const auto selected = selectedSquare < 0 ? std::nullopt : std::optional<int>(selectedSquare);
    for (const CastlingHint& hint : castlingHintsFor(selected))
        hints.append(QVariantMap{{"square", hint.square},
                                 {"kind", hint.kind == CastlingHintKind::rookTarget
                                              ? QStringLiteral("rookTarget")
                                              : QStringLiteral("kingLanding")}});
    return hints;
}

// ---- Looking back ----

QStringList GameController::playedUciMoves() const {
    // The bot's own move list is used in bot mode. Every other mode, local included, uses the
    // server's list.
    return m_live.mode == GameMode::localBot ? m_bot->uciMoves() : m_online->serverMoves();
}

void GameController::viewPly(int ply) {
    // With 10 moves played, ply 10 or more gives none, which means the live view; -3 gives 0, and
    // 4 gives 4.
    const int last = static_cast<int>(m_live.sanMoves.size());
    std::optional<int> wanted;
    if (ply < last) wanted = std::max(0, ply);
    // Asking for the view already shown announces nothing.
    if (wanted == m_viewedPly) return;
    m_viewedPly = wanted;
    emitChange();
}

void GameController::viewBack() {
    // From the live view with 10 moves the first step back shows ply 9. At ply 0 there is nothing
    // earlier.
    const int from = m_viewedPly.value_or(static_cast<int>(m_live.sanMoves.size()));
    if (from > 0) viewPly(from - 1);
}

void GameController::viewForward() {
    // Forward from ply 9 of 10 asks for ply 10, which viewPly turns into the live view. From the
    // live view nothing happens.
    if (m_viewedPly) viewPly(*m_viewedPly + 1);
}

void GameController::viewStart() {
    // With no moves, ply 0 would mean the live view anyway, so nothing is asked.
    if (!m_live.sanMoves.isEmpty()) viewPly(0);
}

void GameController::viewLive() {
    if (!m_viewedPly) return;
    m_viewedPly.reset();
    emitChange();
}

chess::BoardViewState GameController::shownState() const {
    if (!m_viewedPly) return m_live.state;
    // The viewer is reloaded with the played moves on every call, then replays them up to the
    // viewed ply, with the player's side passed as its colour.
    m_viewer.setMoves(playedUciMoves());
    return m_viewer.stateAt(*m_viewedPly, static_cast<chess::Color>(m_live.playerSide));
}

QString GameController::shownFen() const {
    if (!m_viewedPly) return QString::fromStdString(m_live.game->fen());
    m_viewer.setMoves(playedUciMoves());
    return m_viewer.fenAt(*m_viewedPly);
}

// ---- Board state ----

chess::BoardViewState GameController::state() const {
    chess::BoardViewState view = shownState();
    // Only the live view is marked finished. Looking back at an ended game keeps the replayed
    // state as it is.
    if (m_live.result && !m_viewedPly) {
        // A game ended by resignation or by the service is over for the board too.
        view.playState = chess::PlayState::Finished;
        // Clearing the moves means an ended game offers no moves and no premoves.
        view.moves.clear();
        view.movesArePremoves = false;
    }
    // The flip is applied last, to live and replayed positions alike.
    return m_flipped ? chess::flipped(std::move(view)) : view;
}

std::vector<chess::BoardMove> GameController::boardMovesList() const {
    // The moves come from state, so they are empty once the game has a result, and they are
    // expanded with castling targets on the live game.
    return CastlingMoveTargets::expandForUi(*m_live.game, state().moves);
}

// ---- Readers of the parts ----

MatchmakingStatus GameController::matchmakingStatus() const {
    return m_online->matchmakingStatus();
}
const std::optional<QString>& GameController::gameId() const {
    return m_online->gameId();
}
const std::optional<qint64>& GameController::seq() const {
    return m_online->seq();
}
const std::optional<QString>& GameController::opponentUid() const {
    return m_online->opponentUid();
}
const std::optional<int>& GameController::opponentRating() const {
    return m_online->opponentRating();
}
const QString& GameController::opponentName() const {
    return m_online->opponentName();
}
const std::optional<QString>& GameController::lastCode() const {
    return m_online->lastCode();
}
DrawOfferPhase GameController::drawOfferPhase() const {
    return m_online->drawOfferPhase();
}
bool GameController::drawOfferedByMe() const {
    return m_online->drawOfferedByMe();
}
const std::optional<WsGameState>& GameController::serverState() const {
    return m_online->serverState();
}
const std::optional<int>& GameController::lastPly() const {
    return m_online->lastPly();
}
const QStringList& GameController::serverMoves() const {
    return m_online->serverMoves();
}
const std::optional<WsStatsPayload>& GameController::stats() const {
    return m_online->stats();
}
QString GameController::timeControl() const {
    return m_online->timeControl();
}
QStringList GameController::quickChatMessages() const {
    return m_online->quickChatMessages();
}
QStringList GameController::localUciMoves() const {
    return m_bot->uciMoves();
}
const std::optional<int>& GameController::botLevel() const {
    return m_bot->level();
}
WsClient* GameController::wsClient() const {
    return m_online->wsClient();
}
WsConnectionState GameController::wsState() const {
    // This reads through the session's client, so that client must exist.
    return m_online->wsClient()->state();
}

// ---- QML readers ----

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
    // An enum value outside the listed cases gives an empty word.
    return {};
}

QVariant GameController::statsVariant() const {
    const auto& stats = m_online->stats();
    if (!stats) return {};
    // The map keys are the payload's own field names.
    return QVariantMap{{"onl", stats->onl}, {"q", stats->q}, {"ag", stats->ag}, {"tg", stats->tg}};
}

QVariant GameController::opponentRatingVariant() const {
    return variantOf(opponentRating());
}

QVariant GameController::playerRatingVariant() const {
    return variantOf(m_playerRating);
}

QVariant GameController::botLevelVariant() const {
    return variantOf(botLevel());
}

QVariant GameController::serverStateVariant() const {
    const auto& state = m_online->serverState();
    if (!state) return {};
    const WsGameState& s = *state;
    // Absent strings become invalid variants rather than empty strings.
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
    return shownFen();
}

QStringList GameController::boardSquares() const {
    // One entry per square, in the order of the shown state's squares, with an empty string
    // wherever pieceLetter gives '.'.
    QStringList squares;
    squares.reserve(64);
    for (chess::Piece piece : shownState().squares) {
        const char letter = pieceLetter(piece);
        squares.append(letter == '.' ? QString() : QString(QLatin1Char(letter)));
    }
    return squares;
}

int GameController::orientation() const {
    // The orientation comes from state, so it includes the flip. The square, side, last-move and
    // check readers use shownState, which has neither the flip nor the end of the game applied.
    return state().orientation;
}

int GameController::sideToMove() const {
    return shownState().sideToMove;
}

int GameController::lastMoveFrom() const {
    return shownState().lastMoveFrom.value_or(-1);
}

int GameController::lastMoveTo() const {
    return shownState().lastMoveTo.value_or(-1);
}

int GameController::checkSquare() const {
    return shownState().checkSquare.value_or(-1);
}

bool GameController::checkmate() const {
    return shownState().checkmate;
}

QString GameController::playStateWord() const {
    // The play state is read from state, so a game ended by resignation or by the service reads
    // "finished" in the live view.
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
    // This follows state, so it is false once the live game has a result.
    return state().movesArePremoves;
}
