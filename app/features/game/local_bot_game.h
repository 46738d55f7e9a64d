#pragma once

#include "features/game/live_game.h"
#include "services/analysis_engine_io.h"

#include <QObject>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// An offline game against the built-in engine: the user plays White, the engine answers as
// Black as soon as the user's move is made, and the rules end the game. Works on the
// controller's `GameOnBoard`.
class LocalBotGame : public QObject {
    Q_OBJECT

public:
    explicit LocalBotGame(GameOnBoard& live, QObject* parent = nullptr);

    // A new game at `level` (kept as chosen; the engine limits it to 1–7).
    void start(int level);
    // No level, no engine, no moves; a reply still on its way is dropped.
    void reset();
    // Drops any reply still on its way, for good.
    void dispose() { ++m_generation; }

    // Whether the user may move now: the game goes on and it is White's turn.
    bool acceptsUserMove() const;
    // The user's move has been made on the board: records it, ends the game when the rules say
    // so and otherwise asks the engine for its reply without waiting for it.
    void afterUserMove(const chess::BoardMove& move);
    // The user gives up: "0-1" by resignation. False when the game was already over.
    bool resign();
    // Whether the user has a move to take back: the game goes on and the user has moved.
    bool canTakeBack() const;
    // Takes back the user's last move and the engine's reply to it, or the engine's reply
    // still on its way, which is dropped. False when there is nothing to take back.
    bool takeBack();

    const std::optional<int>& level() const { return m_level; }
    const QStringList& uciMoves() const { return m_uciMoves; }

private:
    void updateEndState();
    QCoro::Task<void> scheduleReply();

    GameOnBoard& m_live;
    std::optional<int> m_level;
    std::optional<AnalysisEngine> m_engine;
    QStringList m_uciMoves;   // both sides, in order
    quint64 m_generation = 0; // every reset and every request starts a new one
};
