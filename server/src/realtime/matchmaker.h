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
class RealtimeCluster;
struct RealtimeOptions;

// The match queue: requests ("mm") and their cancelling, pairing two players who accept each
// other, and handing requests to the bot (those for the bot, and those for anyone that waited
// long enough for a person) as soon as it has room. A pair becomes a game through `startGame`.
// With a cluster, the players waiting for a person are paired in the queue the instances share;
// the instance that makes a pair starts its game.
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

    // `cluster` (may be null) outlives the matchmaker.
    Matchmaker(RealtimeBackend& backend, const RealtimeClock& clock, const RealtimeOptions& options,
               RealtimeCluster* cluster, ConnectionRegistry& connections, const BotDriver& bot,
               Hooks hooks, QObject* parent = nullptr);

    // "mm" from the player `uid` on connection `connectionId`.
    QCoro::Task<> request(quint64 connectionId, QString uid, Json data);
    // Takes the player out of the queue, if waiting.
    void cancel(const QString& uid);
    int queueSize() const { return m_queue.size(); }

private:
    void tryPair(const MatchRequest& request);
    // Pairs the request in the shared queue, where it waits when nobody fits.
    QCoro::Task<> tryPairShared(MatchRequest request);
    void startPair(const QString& one, const QString& other, const TimeControl& timeControl);
    // Starts the bot's game for a request the shared queue still held (and gives up on one it
    // no longer holds: it was paired meanwhile).
    QCoro::Task<> startSharedBotGame(MatchRequest request, int level);
    void startBotGame(const QString& uid, const TimeControl& timeControl, int level);
    // Starts the bot's games with the waiting players it has room for, oldest first.
    void serveBotQueue();
    void armBotTimer();

    RealtimeBackend& m_backend;
    const RealtimeClock& m_clock;
    qint64 m_anyWaitMs;
    RealtimeCluster* m_cluster;
    ConnectionRegistry& m_connections;
    const BotDriver& m_bot;
    Hooks m_hooks;
    MatchmakingQueue m_queue;
    QTimer m_botTimer;
};
