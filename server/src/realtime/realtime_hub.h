#pragma once

#include "realtime/bot_driver.h"
#include "realtime/connection_registry.h"
#include "realtime/game_frame_hold.h"
#include "realtime/live_game.h"
#include "realtime/matchmaking_queue.h"
#include "realtime/realtime_clock.h"
#include "realtime/realtime_options.h"
#include "realtime/release_notices.h"
#include "realtime/stats_broadcaster.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>

class RealtimeBackend;

// The realtime endpoint "/ws": the connections, the match queue, live games
// with their clocks, the service's bot, statistics and release notices. All of
// it runs on the event loop of the HTTP server; engine searches run on the
// bot's workers and storage work on the storage threads. A game's frames that
// follow a write of the game (a move, its end) leave only once the write is
// done, so what a player was told survives a crash.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    RealtimeHub(RealtimeBackend& backend, RealtimeOptions options = {}, QObject* parent = nullptr);
    ~RealtimeHub() override;

    // Takes a new WebSocket; only the path "/ws" is served.
    void accept(std::unique_ptr<QWebSocket> socket);
    // For an account being deleted: it leaves the queue, resigns the game it is
    // playing (rated for the opponent as usual) and its connections are closed.
    void removePlayer(const QString& uid);
    // The bot's engine; without it, nobody is paired with the bot.
    const EnginePool& engine() const { return m_bot.engine(); }

private:
    using Json = RtWire::Json;

    QCoro::Task<> dispatch(quint64 connectionId, QString uid, RtWire::ClientEnvelope envelope);

    // Games (realtime_games.cpp). The handlers that wait take the connection's
    // id: after a wait the connection may be gone.
    LiveGame* liveGameOf(const QString& uid) const;
    const LiveGame* gameOf(const QString& uid) const { return liveGameOf(uid); }
    void describeGameOf(const QString& uid, Json& welcome) const;
    int liveGameCount() const;
    std::vector<BotDriver::Seat> botSeats() const;
    void sendError(quint64 connectionId, const char* code, const QString& game);
    void resignGameOf(const QString& uid);
    void startGame(LiveSeat white, LiveSeat black, const TimeControl& timeControl);
    void announceGame(LiveGame& game);
    QCoro::Task<> handleMove(quint64 connectionId, QString uid, QString gameId, Json data);
    QCoro::Task<> handleGameAction(quint64 connectionId, QString uid, std::string type,
                                   QString gameId);
    QCoro::Task<> handleResume(quint64 connectionId, QString uid, Json data);
    // For a game that is no longer live: its end, as storage keeps it, else
    // "game_over". A game that ended while its player was away, the service
    // restarting meanwhile, still ends on the player's screen.
    QCoro::Task<> answerGameNotLive(quint64 connectionId, QString uid, QString gameId);
    // Sends the stored end of a game of this player's that is no longer live;
    // false when storage has none.
    QCoro::Task<bool> sendStoredEnd(quint64 connectionId, QString uid, QString gameId);
    void handleQuickChat(quint64 connectionId, const QString& uid, const QString& gameId,
                         const Json& data);
    void afterMove(LiveGame& game);
    void sendState(LiveGame& game);
    void sendStateTo(LiveGame& game, const QString& uid);
    void sendOpponent(LiveGame& game, chess::Color side);
    void finishGame(LiveGame& game);
    // Stores the finished games not stored yet; one that fails is tried again by
    // the game timer.
    void recordFinishedGames();
    QCoro::Task<> noteRecorded(QString gameId, bool rated, QFuture<void> write);
    void playBotMove(const QString& gameId, int ply, std::optional<std::string> uci);
    void onGameTimer();
    void armGameTimer();
    void persist(const LiveGame& game);
    void restoreGames();

    // Matchmaking (realtime_games.cpp)
    QCoro::Task<> handleMatchmaking(quint64 connectionId, QString uid, Json data);
    void cancelMatchmaking(const QString& uid);
    void tryPair(const MatchRequest& request);
    void startBotGame(const QString& uid, const TimeControl& timeControl, int level);
    // Starts the bot's games with the waiting players it has room for, oldest
    // first.
    void serveBotQueue();
    void armBotTimer();

    RealtimeBackend& m_backend;
    RealtimeOptions m_options;
    RealtimeClock m_clock;
    ConnectionRegistry m_connections;
    StatsBroadcaster m_stats;
    BotDriver m_bot;
    GameFrameHold m_frames;

    MatchmakingQueue m_queue;
    QTimer m_botTimer;
    std::map<QString, std::unique_ptr<LiveGame>> m_games;
    QHash<QString, QString> m_gameByUid; // live games only
    QHash<QString, qint64> m_endedAtMs;  // finished games still kept for "res"
    QHash<QString, qint64> m_unrecorded; // finished games not stored yet: wall-clock end
    QSet<QString> m_recording;           // finished games whose write is under way
    qint64 m_gamesPlayed = 0;
    QTimer m_gameTimer;

    ReleaseNotices m_releases;
};
