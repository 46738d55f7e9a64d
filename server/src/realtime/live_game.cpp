/*
 * Keeps the rules of one live game on top of chess::Game, with every action taking the caller's
 * monotonic time. Clocks run only from ply 2 and never while paused; before then, each first move
 * has its own deadline instead. A non-empty result is what makes the game over, so every ending
 * goes through finish, which also clears any draw offer. A snapshot keeps the moves and the clock
 * balances as of turn start, and restore rebuilds the game by replaying them.
 */
#include "realtime/live_game.h"

#include "realtime/mating_material.h"

#include <algorithm>
#include <chess/notation.h>

using chess::Black;
using chess::Color;
using chess::White;

namespace {

// Applies the clock scale but never gives less than 1 ms: 5000 ms at scale 0.0001 gives 0.5, which
// is truncated to 0 and raised to 1.
qint64 scaled(qint64 ms, double scale) {
    return std::max<qint64>(1, static_cast<qint64>(static_cast<double>(ms) * scale));
}

QString boardReason(chess::GameStatus status) {
    return QString::fromLatin1(chess::statusName(status));
}

} // namespace

LiveGame::LiveGame(QString id, TimeControl timeControl, double clockScale, LiveSeat white,
                   LiveSeat black, qint64 nowMs, qint64 startedAtMs)
    : m_id(std::move(id)), m_timeControl(std::move(timeControl)), m_clockScale(clockScale),
      m_white(std::move(white)),
      m_black(std::move(black)), m_remaining{scaled(m_timeControl.baseMs, clockScale),
                                             scaled(m_timeControl.baseMs, clockScale)},
      m_turnStartMs(nowMs), m_startedAtMs(startedAtMs) {}

std::optional<LiveGame> LiveGame::restore(const LiveGameSnapshot& snapshot) {
    const auto timeControl = TimeControl::parse(snapshot.timeControl);
    // No game is rebuilt when the time control does not parse, the scale is not positive, a move
    // does not replay, or the position is already over on the board.
    if (!timeControl || snapshot.clockScale <= 0) return std::nullopt;
    // A start time of 0 does no harm: the game is paused, so neither remainingMs nor deadlineMs
    // reads it before resume sets it.
    LiveGame game(snapshot.id, *timeControl, snapshot.clockScale, snapshot.white, snapshot.black, 0,
                  snapshot.startedAtMs);
    for (const QString& uci : snapshot.moves)
        if (!game.m_game.makeMove(uci.toStdString())) return std::nullopt;
    if (game.m_game.isGameOver()) return std::nullopt;
    // The balances are set after the replay because the constructor's full base time only fits a
    // fresh game.
    game.m_remaining[White] = snapshot.whiteMs;
    game.m_remaining[Black] = snapshot.blackMs;
    game.m_seq = snapshot.seq;
    game.m_paused = true;
    return game;
}

std::optional<Color> LiveGame::sideOf(const QString& uid) const {
    if (!m_white.isBot() && m_white.uid == uid) return White;
    if (!m_black.isBot() && m_black.uid == uid) return Black;
    return std::nullopt;
}

bool LiveGame::clockRuns() const {
    return !isOver() && !m_paused && ply() >= 2;
}

qint64 LiveGame::remainingMs(Color side, qint64 nowMs) const {
    qint64 left = m_remaining[side];
    // The stored balance is as of the turn's start; only the running side's reading shrinks
    // between calls.
    if (clockRuns() && side == sideToMove()) left -= nowMs - m_turnStartMs;
    return std::max<qint64>(0, left);
}

LiveGame::MoveOutcome LiveGame::move(Color side, const std::string& uci, qint64 nowMs) {
    // checkTime runs first, so a move that arrives after the flag fell loses on time instead of
    // being played.
    if (isOver() || checkTime(nowMs)) return MoveOutcome::gameOver;
    if (side != sideToMove()) return MoveOutcome::notYourTurn;
    const auto move = m_game.findMove(uci);
    if (!move) return MoveOutcome::illegal;
    // For example, 60000 ms left, a 2000 ms increment at scale 1 and 5000 ms spent give 60000 +
    // 2000 - 5000 = 57000. The first two plies cost nothing because the clock does not run yet.
    if (clockRuns()) {
        const qint64 increment =
            m_timeControl.incrementMs > 0 ? scaled(m_timeControl.incrementMs, m_clockScale) : 0;
        m_remaining[side] += increment - (nowMs - m_turnStartMs);
    }
    m_game.makeMove(*move);
    // A move instead of an answer declines the opponent's offer.
    if (m_drawOfferBy == ~side) m_drawOfferBy.reset();
    m_paused = false;
    m_turnStartMs = nowMs;
    endIfOverOnBoard();
    return MoveOutcome::accepted;
}

void LiveGame::endIfOverOnBoard() {
    const chess::GameStatus status = m_game.status();
    if (status == chess::GameStatus::Ongoing) return;
    // After checkmate the mated side is to move, so White to move means Black won.
    if (status == chess::GameStatus::Checkmate)
        finish(sideToMove() == White ? QStringLiteral("0-1") : QStringLiteral("1-0"),
               boardReason(status));
    else
        finish(QStringLiteral("1/2-1/2"), boardReason(status));
}

void LiveGame::resign(Color side, qint64 nowMs) {
    if (isOver()) return;
    stopClock(nowMs);
    finish(side == White ? QStringLiteral("0-1") : QStringLiteral("1-0"), QStringLiteral("resign"));
}

bool LiveGame::abort() {
    if (isOver() || ply() >= 2) return false;
    finish(QStringLiteral("*"), QStringLiteral("aborted"));
    return true;
}

void LiveGame::abandon(qint64 nowMs) {
    if (isOver()) return;
    stopClock(nowMs);
    finish(QStringLiteral("*"), QStringLiteral("aborted"));
}

LiveGame::DrawOffer LiveGame::offerDraw(Color side, qint64 nowMs) {
    if (isOver() || m_drawOfferBy == side) return DrawOffer::ignored;
    // Offering a draw while the opponent's offer stands counts as accepting it.
    if (m_drawOfferBy == ~side) {
        stopClock(nowMs);
        finish(QStringLiteral("1/2-1/2"), QStringLiteral("draw_agreed"));
        return DrawOffer::agreed;
    }
    m_drawOfferBy = side;
    return DrawOffer::offered;
}

bool LiveGame::acceptDraw(Color side, qint64 nowMs) {
    if (isOver() || m_drawOfferBy != ~side) return false;
    stopClock(nowMs);
    finish(QStringLiteral("1/2-1/2"), QStringLiteral("draw_agreed"));
    return true;
}

bool LiveGame::declineDraw(Color side) {
    if (isOver() || m_drawOfferBy != ~side) return false;
    m_drawOfferBy.reset();
    return true;
}

std::optional<qint64> LiveGame::deadlineMs() const {
    if (isOver() || m_paused) return std::nullopt;
    // Before ply 2 the deadline is for the first move: 30000 ms at scale 0.5 gives the turn start
    // plus 15000.
    if (ply() < 2) return m_turnStartMs + scaled(firstMoveMs, m_clockScale);
    return m_turnStartMs + m_remaining[sideToMove()];
}

bool LiveGame::checkTime(qint64 nowMs) {
    const auto deadline = deadlineMs();
    if (!deadline || nowMs < *deadline) return false;
    // An overdue first move calls the game off, unrated, instead of scoring it.
    if (ply() < 2) {
        finish(QStringLiteral("*"), QStringLiteral("aborted"));
        return true;
    }
    const Color loser = sideToMove();
    m_remaining[loser] = 0;
    // A fallen flag is a draw when the opponent could not mate from this position.
    finish(!couldCheckmate(m_game.position(), ~loser) ? QStringLiteral("1/2-1/2")
           : loser == White                           ? QStringLiteral("0-1")
                                                      : QStringLiteral("1-0"),
           QStringLiteral("timeout"));
    return true;
}

void LiveGame::resume(qint64 nowMs) {
    if (!m_paused) return;
    m_paused = false;
    m_turnStartMs = nowMs;
}

void LiveGame::stopClock(qint64 nowMs) {
    // Folding the time spent into the balance and moving the turn start to now keeps later
    // readings from charging that time twice.
    if (!clockRuns()) return;
    m_remaining[sideToMove()] = remainingMs(sideToMove(), nowMs);
    m_turnStartMs = nowMs;
}

void LiveGame::finish(QString result, QString reason) {
    m_result = std::move(result);
    m_reason = std::move(reason);
    m_drawOfferBy.reset();
}

RtWire::Json LiveGame::clocksJson(qint64 nowMs) const {
    RtWire::Json clocks = RtWire::Json::object();
    clocks["cw"] = remainingMs(White, nowMs);
    clocks["cb"] = remainingMs(Black, nowMs);
    return clocks;
}

RtWire::Json LiveGame::stateJson(qint64 nowMs) const {
    RtWire::Json state = RtWire::Json::object();
    state["fen"] = m_game.fen();
    state["turn"] = sideToMove() == White ? "w" : "b";
    RtWire::Json moves = RtWire::Json::array();
    for (const chess::Move m : m_game.moves())
        moves.push_back(chess::moveToUci(m));
    state["moves"] = std::move(moves);
    state["cw"] = remainingMs(White, nowMs);
    state["cb"] = remainingMs(Black, nowMs);
    state["st"] =
        isOver() ? (m_reason == QLatin1String("aborted") ? "aborted" : "ended") : "active";
    return state;
}

LiveGameSnapshot LiveGame::snapshot() const {
    LiveGameSnapshot s;
    s.id = m_id;
    s.timeControl = m_timeControl.text;
    s.clockScale = m_clockScale;
    s.white = m_white;
    s.black = m_black;
    for (const chess::Move m : m_game.moves())
        s.moves.push_back(QString::fromStdString(chess::moveToUci(m)));
    // These are balances as of turn start, so time spent in the current turn is not kept.
    s.whiteMs = m_remaining[White];
    s.blackMs = m_remaining[Black];
    s.seq = m_seq;
    s.startedAtMs = m_startedAtMs;
    return s;
}
