#pragma once

#include "bot/engine_pool.h"
#include "realtime/time_control.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LiveGame;
class RealtimeClock;
struct RealtimeOptions;

// The service's bot: its engine pool, the games it is thinking in, how long it thinks and pauses
// over a move, and whether it has room for one more game. Its moves are handed to the games'
// owner, which plays them.
class BotDriver : public QObject {
    Q_OBJECT
public:
    // A game the bot plays.
    struct Seat {
        TimeControl timeControl;
        int level = 0;
    };
    struct Hooks {
        // The bot's seats in the games not over yet.
        std::function<std::vector<Seat>()> seats;
        // The engine's move for the game at `ply` in UCI text, or nothing when it failed.
        std::function<void(const QString& gameId, int ply, std::optional<std::string> uci)> play;
    };

    BotDriver(const RealtimeClock& clock, const RealtimeOptions& options, Hooks hooks,
              QObject* parent = nullptr);

    const EnginePool& engine() const { return m_engine; }
    bool isAvailable() const { return m_engine.isAvailable(); }
    // Whether the bot can take one more game at `timeControl` and `level` and still answer in
    // time in every game it plays.
    bool hasRoomFor(const TimeControl& timeControl, int level) const;
    // Starts the search for the bot's move in `game` when it is the bot's turn and no search for
    // the game is under way.
    void scheduleMove(const LiveGame& game);

private:
    EnginePool::Demand demandOf(const TimeControl& timeControl, int level) const;

    const RealtimeClock& m_clock;
    EnginePool m_engine;
    Hooks m_hooks;
    QSet<QString> m_thinking; // games whose search is under way
};
