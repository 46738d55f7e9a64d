#pragma once

#include "realtime/live_game.h"
#include "realtime/matchmaking_queue.h"
#include "realtime/rt_wire.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <qcoro/qcorotask.h>

class BotDriver;
class ConnectionRegistry;
class RealtimeBackend;
class RealtimeClock;
struct RealtimeOptions;

// The match queue: requests ("mm") and their cancelling, pairing two players who accept each
// other, and handing requests to the bot (those for the bot, and those for anyone that waited
// long enough for a person) as soon as it has room. A pair becomes a game through `startGame`.
class Matchmaker : public QObject {
    Q_OBJECT
public:
    using Json = RtWire::Json;
    struct Hooks {
        // Whether the player is in a live game.
        std::function<bool(const QString& uid)> isPlaying;
        std::function<void(LiveSeat white, LiveSeat black, const TimeControl& timeControl)>
            startGame;
        // The number of waiting players has changed.
        std::function<void()> queueChanged;
    };

    Matchmaker(RealtimeBackend& backend, const RealtimeClock& clock, const RealtimeOptions& options,
               ConnectionRegistry& connections, const BotDriver& bot, Hooks hooks,
               QObject* parent = nullptr);

    // "mm" from the player `uid` on connection `connectionId`.
    QCoro::Task<> request(quint64 connectionId, QString uid, Json data);
    // Takes the player out of the queue, if waiting.
    void cancel(const QString& uid);
    int queueSize() const { return m_queue.size(); }

private:
    void tryPair(const MatchRequest& request);
    void startBotGame(const QString& uid, const TimeControl& timeControl, int level);
    // Starts the bot's games with the waiting players it has room for, oldest first.
    void serveBotQueue();
    void armBotTimer();

    RealtimeBackend& m_backend;
    const RealtimeClock& m_clock;
    qint64 m_anyWaitMs;
    ConnectionRegistry& m_connections;
    const BotDriver& m_bot;
    Hooks m_hooks;
    MatchmakingQueue m_queue;
    QTimer m_botTimer;
};
