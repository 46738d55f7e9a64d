#pragma once

#include "bot/engine_pool.h"
#include "realtime/live_game.h"
#include "realtime/matchmaking_queue.h"
#include "realtime/rt_connection.h"
#include "realtime/rt_wire.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <map>
#include <memory>

class LiveGameStore;
class RealtimeBackend;

// Delays of the realtime service; the defaults are the service's own values. `clockScale`
// shrinks every game timer (clocks, increments, the first-move limit, the wait before "any"
// takes the bot, the bot's pause) so that tests can play quick games.
struct RealtimeOptions {
    double clockScale = 1.0;
    qint64 pingIntervalMs = 25000;
    qint64 silenceLimitMs = 60000;
    qint64 anyWaitMs = 4000;         // "any" waits this long for a person before the bot plays
    qint64 endedGameKeepMs = 120000; // a finished game still answers "res" this long
    int botThreads = 2;
    QString engineLibrary; // the bot's engine; empty: found by EnginePool::searchPaths()
    // Output a connection may leave unread: a peer that lets more pile up is cut off.
    qint64 maxPendingOutputBytes = 1024 * 1024;
    // For the listener in front of HTTP and WebSockets: a request head must be complete this
    // long after it began (or after the connection opened).
    qint64 headTimeoutMs = 10000;
    QString releaseFile; // watched; a change is announced with "ver"
};

// The realtime endpoint "/ws": connections and their introduction, keep-alive pings, the match
// queue, live games with their clocks, the service's bot, statistics and release notices. All
// of it runs on the event loop of the HTTP server; engine searches run on the bot's workers.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    RealtimeHub(RealtimeBackend& backend, LiveGameStore& store, RealtimeOptions options = {},
                QObject* parent = nullptr);
    ~RealtimeHub() override;

    // Takes a new WebSocket; only the path "/ws" is served.
    void accept(std::unique_ptr<QWebSocket> socket);
    // For an account being deleted: it leaves the queue, resigns the game it is playing (rated
    // for the opponent as usual) and its connections are closed.
    void removePlayer(const QString& uid);
    // The bot's engine; without it, nobody is paired with the bot.
    const EnginePool& engine() const { return m_engine; }

private:
    using Json = RtWire::Json;

    qint64 nowMs() const { return m_clock.elapsed(); }
    qint64 scaled(qint64 ms) const;

    // Connections (realtime_hub.cpp)
    void onText(quint64 connectionId, const QString& text);
    void onClosed(quint64 connectionId);
    void close(RtConnection& connection);
    // Cuts a connection off at once (from the event loop, as callers may still hold it).
    void cutOff(RtConnection& connection);
    void dispatch(RtConnection& connection, const RtWire::ClientEnvelope& envelope);
    void handleHello(RtConnection& connection, const Json& data);
    void sweep();
    void send(RtConnection& connection, std::string_view type, const Json& data,
              const QString& game = {});
    // To the player's newest connection, if any.
    void sendToPlayer(const QString& uid, std::string_view type, const Json& data,
                      const QString& game = {});
    void sendError(RtConnection& connection, const char* code, const QString& game = {});
    RtConnection* newestConnectionOf(const QString& uid);
    void markStatsChanged();
    void broadcastStats();
    void onReleaseFileChanged();

    // Matchmaking and games (realtime_games.cpp)
    void handleMatchmaking(RtConnection& connection, const Json& data);
    void handleCancelMatchmaking(RtConnection& connection);
    void tryPair(const MatchRequest& request);
    // Whether the bot can take one more game at `timeControl` and `level` and still answer in
    // time in every game it plays.
    bool botHasRoomFor(const TimeControl& timeControl, int level) const;
    // Starts the bot's games with the waiting players it has room for, oldest first.
    void serveBotQueue();
    void startGame(LiveSeat white, LiveSeat black, const TimeControl& timeControl);
    void startBotGame(const QString& uid, const TimeControl& timeControl, int level);
    void announceGame(LiveGame& game);
    void handleMove(RtConnection& connection, const QString& gameId, const Json& data);
    void handleGameAction(RtConnection& connection, const std::string& type, const QString& gameId);
    void handleResume(RtConnection& connection, const Json& data);
    // For a game that is no longer live: its end, as storage keeps it, else "game_over". A game
    // that ended while its player was away, the service restarting meanwhile, still ends on the
    // player's screen.
    void answerGameNotLive(RtConnection& connection, const QString& gameId);
    // Sends the stored end of a game of this player's that is no longer live; false when storage
    // has none.
    bool sendStoredEnd(RtConnection& connection, const QString& gameId);
    void handleQuickChat(RtConnection& connection, const QString& gameId, const Json& data);
    void afterMove(LiveGame& game);
    void sendState(LiveGame& game);
    void sendStateTo(LiveGame& game, const QString& uid);
    void sendOpponent(LiveGame& game, chess::Color side);
    void finishGame(LiveGame& game);
    // Stores the finished games not stored yet; one that fails is tried again by the game timer.
    void recordFinishedGames();
    void scheduleBotMove(LiveGame& game);
    void playBotMove(const QString& gameId, int ply, std::optional<std::string> uci);
    void onGameTimer();
    void armGameTimer();
    void persist(const LiveGame& game);
    void restoreGames();
    LiveGame* gameOf(const QString& uid);
    int liveGameCount() const;

    RealtimeBackend& m_backend;
    LiveGameStore& m_store;
    RealtimeOptions m_options;
    QElapsedTimer m_clock;
    EnginePool m_engine;

    std::map<quint64, std::unique_ptr<RtConnection>> m_connections;
    QHash<QString, QList<quint64>> m_connectionsByUid; // oldest first
    quint64 m_nextConnectionId = 1;

    MatchmakingQueue m_queue;
    std::map<QString, std::unique_ptr<LiveGame>> m_games;
    QHash<QString, QString> m_gameByUid; // live games only
    QHash<QString, qint64> m_endedAtMs;  // finished games still kept for "res"
    QHash<QString, qint64> m_unrecorded; // finished games not stored yet: wall-clock end
    QSet<QString> m_botThinking;         // games whose bot search is under way
    QSet<QString> m_unsaved;             // games changed since the last write
    qint64 m_gamesPlayed = 0;

    QTimer m_sweepTimer;
    QTimer m_gameTimer;
    QTimer m_statsTimer;
    bool m_statsChanged = false;
    qint64 m_lastStatsMs = -1000000;
    Json m_lastStats;

    QFileSystemWatcher m_releaseWatcher;
    QByteArray m_releaseContent;
};
