#pragma once

#include "realtime/bot_driver.h"
#include "realtime/live_game.h"
#include "realtime/matchmaking_queue.h"
#include "realtime/realtime_clock.h"
#include "realtime/realtime_options.h"
#include "realtime/rt_connection.h"
#include "realtime/rt_wire.h"

#include <QFileSystemWatcher>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>

class RealtimeBackend;

// The realtime endpoint "/ws": connections and their introduction, keep-alive pings, the match
// queue, live games with their clocks, the service's bot, statistics and release notices. All
// of it runs on the event loop of the HTTP server; engine searches run on the bot's workers and
// storage work on the storage threads. A game's frames that follow a write of the game (a move,
// its end) leave only once the write is done, so what a player was told survives a crash.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    RealtimeHub(RealtimeBackend& backend, RealtimeOptions options = {}, QObject* parent = nullptr);
    ~RealtimeHub() override;

    // Takes a new WebSocket; only the path "/ws" is served.
    void accept(std::unique_ptr<QWebSocket> socket);
    // For an account being deleted: it leaves the queue, resigns the game it is playing (rated
    // for the opponent as usual) and its connections are closed.
    void removePlayer(const QString& uid);
    // The bot's engine; without it, nobody is paired with the bot.
    const EnginePool& engine() const { return m_bot.engine(); }

private:
    using Json = RtWire::Json;

    qint64 nowMs() const { return m_clock.nowMs(); }
    qint64 scaled(qint64 ms) const { return m_clock.scaled(ms); }

    // Connections (realtime_hub.cpp)
    void onText(quint64 connectionId, const QString& text);
    void onClosed(quint64 connectionId);
    void close(RtConnection& connection);
    // Cuts a connection off at once (from the event loop, as callers may still hold it).
    void cutOff(RtConnection& connection);
    // Handles the connection's received frames one after the other. The handlers below that
    // wait take the connection's id: after a wait the connection may be gone.
    QCoro::Task<> handleInbox(quint64 connectionId);
    QCoro::Task<> dispatch(quint64 connectionId, RtWire::ClientEnvelope envelope);
    QCoro::Task<> handleHello(quint64 connectionId, Json data);
    RtConnection* connectionOf(quint64 connectionId);
    void sweep();
    // A frame about `game` waits behind the game's writes still under way.
    void send(RtConnection& connection, std::string_view type, const Json& data,
              const QString& game = {});
    void deliver(quint64 connectionId, const QString& text);
    // The frames of `gameId` sent from now on wait until `step` is done; then `first` runs (when
    // the step succeeded) and they leave, in order with the steps taken before.
    void holdGameFrames(const QString& gameId, QFuture<void> step,
                        std::function<void()> first = {});
    QCoro::Task<> releaseAfter(QString gameId, quint64 segment, QFuture<void> step);
    // To the player's newest connection, if any.
    void sendToPlayer(const QString& uid, std::string_view type, const Json& data,
                      const QString& game = {});
    void sendError(RtConnection& connection, const char* code, const QString& game = {});
    RtConnection* newestConnectionOf(const QString& uid);
    void markStatsChanged();
    void broadcastStats();
    void onReleaseFileChanged();

    // Matchmaking and games (realtime_games.cpp)
    QCoro::Task<> handleMatchmaking(quint64 connectionId, Json data);
    void handleCancelMatchmaking(RtConnection& connection);
    void tryPair(const MatchRequest& request);
    // Starts the bot's games with the waiting players it has room for, oldest first.
    void serveBotQueue();
    void startGame(LiveSeat white, LiveSeat black, const TimeControl& timeControl);
    void startBotGame(const QString& uid, const TimeControl& timeControl, int level);
    void announceGame(LiveGame& game);
    QCoro::Task<> handleMove(quint64 connectionId, QString gameId, Json data);
    QCoro::Task<> handleGameAction(quint64 connectionId, std::string type, QString gameId);
    QCoro::Task<> handleResume(quint64 connectionId, Json data);
    // For a game that is no longer live: its end, as storage keeps it, else "game_over". A game
    // that ended while its player was away, the service restarting meanwhile, still ends on the
    // player's screen.
    QCoro::Task<> answerGameNotLive(quint64 connectionId, QString gameId);
    // Sends the stored end of a game of this player's that is no longer live; false when storage
    // has none.
    QCoro::Task<bool> sendStoredEnd(quint64 connectionId, QString gameId);
    void handleQuickChat(RtConnection& connection, const QString& gameId, const Json& data);
    void afterMove(LiveGame& game);
    void sendState(LiveGame& game);
    void sendStateTo(LiveGame& game, const QString& uid);
    void sendOpponent(LiveGame& game, chess::Color side);
    void finishGame(LiveGame& game);
    // Stores the finished games not stored yet; one that fails is tried again by the game timer.
    void recordFinishedGames();
    QCoro::Task<> noteRecorded(QString gameId, bool rated, QFuture<void> write);
    void playBotMove(const QString& gameId, int ply, std::optional<std::string> uci);
    void onGameTimer();
    void armGameTimer();
    void persist(const LiveGame& game);
    void restoreGames();
    LiveGame* gameOf(const QString& uid);
    std::vector<BotDriver::Seat> botSeats() const;
    int liveGameCount() const;

    RealtimeBackend& m_backend;
    RealtimeOptions m_options;
    RealtimeClock m_clock;
    BotDriver m_bot;

    std::map<quint64, std::unique_ptr<RtConnection>> m_connections;
    QHash<QString, QList<quint64>> m_connectionsByUid; // oldest first
    quint64 m_nextConnectionId = 1;

    MatchmakingQueue m_queue;
    std::map<QString, std::unique_ptr<LiveGame>> m_games;
    QHash<QString, QString> m_gameByUid; // live games only
    QHash<QString, qint64> m_endedAtMs;  // finished games still kept for "res"
    QHash<QString, qint64> m_unrecorded; // finished games not stored yet: wall-clock end
    QSet<QString> m_recording;           // finished games whose write is under way
    // Frames held behind a game's storage steps, a segment per step, oldest first.
    struct HeldFrame {
        quint64 connectionId = 0;
        QString text;
    };
    struct HeldSegment {
        quint64 id = 0;
        bool done = false;
        bool succeeded = false;
        std::function<void()> first;
        std::vector<HeldFrame> frames;
    };
    std::map<QString, std::deque<HeldSegment>> m_held;
    quint64 m_nextSegment = 1;
    bool m_releasing = false;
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
