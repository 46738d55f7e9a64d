#pragma once

#include "realtime/rt_wire.h"
#include "realtime/time_control.h"

#include <QString>
#include <QStringList>
#include <chess/game.h>
#include <optional>

// Who sits on one side of a live game: a player's user id, or the service's bot at a level.
struct LiveSeat {
    QString uid;      // "bot" for the service's bot
    int botLevel = 0; // 1 to 7 for the bot, 0 for a person
    bool isBot() const { return botLevel > 0; }
};

// What is kept of a live game so that it can carry on after the service restarts: everything
// else follows from replaying the moves.
struct LiveGameSnapshot {
    QString id;
    QString timeControl;
    double clockScale = 1.0;
    LiveSeat white;
    LiveSeat black;
    QStringList moves;
    qint64 whiteMs = 0; // remaining when the side to move began its turn
    qint64 blackMs = 0;
    qint64 seq = 0;
    qint64 startedAtMs = 0; // wall-clock time of the start, for the stored game
};

// One game the service is the authority for: the position, whose turn, both clocks with their
// increment, draw offers and every way the game can end. Time is passed in as milliseconds of a
// monotonic clock, so the rules can be checked without waiting.
class LiveGame {
public:
    enum class MoveOutcome { accepted, illegal, notYourTurn, gameOver };
    enum class DrawOffer { offered, agreed, ignored };

    // 30 seconds for each side's first move, before either clock runs.
    static constexpr qint64 firstMoveMs = 30000;

    LiveGame(QString id, TimeControl timeControl, double clockScale, LiveSeat white, LiveSeat black,
             qint64 nowMs, qint64 startedAtMs);
    // Rebuilds a stored game, paused until resume(); nothing when its moves do not replay.
    static std::optional<LiveGame> restore(const LiveGameSnapshot& snapshot);

    const QString& id() const { return m_id; }
    const TimeControl& timeControl() const { return m_timeControl; }
    const LiveSeat& seat(chess::Color side) const {
        return side == chess::White ? m_white : m_black;
    }
    // The side `uid` plays, or nothing when it plays neither.
    std::optional<chess::Color> sideOf(const QString& uid) const;
    chess::Color sideToMove() const { return m_game.sideToMove(); }
    const chess::Game& game() const { return m_game; }
    int ply() const { return static_cast<int>(m_game.moves().size()); }
    qint64 startedAtMs() const { return m_startedAtMs; }

    bool isOver() const { return !m_result.isEmpty(); }
    // "1-0", "0-1", "1/2-1/2", or "*" for an aborted game.
    const QString& result() const { return m_result; }
    // "checkmate", "stalemate", "threefold", "fifty", "insufficient", "resign", "timeout",
    // "draw_agreed" or "aborted".
    const QString& reason() const { return m_reason; }
    bool isRated() const { return isOver() && m_reason != QLatin1String("aborted"); }

    MoveOutcome move(chess::Color side, const std::string& uci, qint64 nowMs);
    // The ways a game ends by a player's word or the service's stop it at `nowMs`: the clock that
    // ran keeps the time its side used up to then.
    void resign(chess::Color side, qint64 nowMs);
    // Either player may call a game off before both have moved; false afterwards.
    bool abort();
    // Calls the game off at any ply, unrated, when the service cannot carry it on.
    void abandon(qint64 nowMs);
    // An offer stands until its answer, the end of the game, or a move by the side it was made
    // to (which declines it).
    DrawOffer offerDraw(chess::Color side, qint64 nowMs);
    // The side's answer to its opponent's offer; false when there is no such offer.
    bool acceptDraw(chess::Color side, qint64 nowMs);
    bool declineDraw(chess::Color side);
    std::optional<chess::Color> drawOfferBy() const { return m_drawOfferBy; }

    // Ends the game when a flag has fallen or a first move is overdue; true when it ended now.
    bool checkTime(qint64 nowMs);
    // When checkTime() has something to do next, or nothing while no clock runs.
    std::optional<qint64> deadlineMs() const;

    // Clocks stand still until resume(); a restored game starts paused.
    bool isPaused() const { return m_paused; }
    void resume(qint64 nowMs);

    qint64 remainingMs(chess::Color side, qint64 nowMs) const;
    // Advances with every "state" the game sends.
    qint64 nextSeq() { return ++m_seq; }
    qint64 seq() const { return m_seq; }

    // The game state object: "fen", "turn", "moves", "cw", "cb", "st".
    RtWire::Json stateJson(qint64 nowMs) const;
    RtWire::Json clocksJson(qint64 nowMs) const;
    LiveGameSnapshot snapshot() const;

private:
    bool clockRuns() const;
    // Charges the side to move with the time of its turn so far, when its clock runs.
    void stopClock(qint64 nowMs);
    void finish(QString result, QString reason);
    void endIfOverOnBoard();

    QString m_id;
    TimeControl m_timeControl;
    double m_clockScale;
    LiveSeat m_white;
    LiveSeat m_black;
    chess::Game m_game;
    qint64 m_remaining[2];
    qint64 m_turnStartMs;
    qint64 m_startedAtMs;
    qint64 m_seq = 0;
    bool m_paused = false;
    std::optional<chess::Color> m_drawOfferBy;
    QString m_result;
    QString m_reason;
};
