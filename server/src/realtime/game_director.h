#pragma once

#include "realtime/bot_driver.h"
#include "realtime/live_game.h"
#include "realtime/rt_wire.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>

class ConnectionRegistry;
class GameFrameHold;
class RealtimeBackend;
class RealtimeClock;
class RealtimeCluster;
struct RealtimeOptions;

// The live games: their start, the players' moves and actions (draw offers, resigning,
// aborting), quick chat, resuming after a reconnection or a restart, the clocks and the game
// timer that flags them, results, the recording of finished games, and keeping games in progress
// for a restart. A game's frames reach its players through the frame hold, behind the game's
// storage writes. The handlers that wait take the connection's id: after a wait the connection
// may be gone. With a cluster, the games started here are owned by this instance until they
// are let go.
class GameDirector : public QObject {
    Q_OBJECT
public:
    using Json = RtWire::Json;

    // Restores the games kept from before a restart, paused until their first "res".
    // `statsChanged` runs when the number of live or played games may have changed. `cluster`
    // (may be null) outlives the director.
    GameDirector(RealtimeBackend& backend, const RealtimeClock& clock,
                 const RealtimeOptions& options, RealtimeCluster* cluster,
                 ConnectionRegistry& connections, GameFrameHold& frames, BotDriver& bot,
                 std::function<void()> statsChanged, QObject* parent = nullptr);

    void startGame(LiveSeat white, LiveSeat black, const TimeControl& timeControl);
    // "mv" from the player `uid` on connection `connectionId`.
    QCoro::Task<> move(quint64 connectionId, QString uid, QString gameId, Json data);
    // "rs", "dro", "dra", "drd" or "abt".
    QCoro::Task<> act(quint64 connectionId, QString uid, std::string type, QString gameId);
    // With a cluster, for a game no instance that is alive owns: takes it over and restores it
    // from storage, paused until its first "res". True when the game is here now.
    QCoro::Task<bool> takeOver(QString gameId);
    // "res": the game's state (and end) again, and the live game goes on.
    QCoro::Task<> resume(quint64 connectionId, QString uid, Json data);
    void quickChat(quint64 connectionId, const QString& uid, const QString& gameId,
                   const Json& data);
    // The bot's move in `gameId` at `ply`, or nothing when its engine failed.
    void playBotMove(const QString& gameId, int ply, std::optional<std::string> uci);
    // For an account being deleted: its live game ends, resigned unless its flag has fallen
    // (rated for the opponent as usual).
    void resignGameOf(const QString& uid);

    // Whether the game is here, live or finished a short while ago.
    bool holds(const QString& gameId) const { return m_games.count(gameId) > 0; }
    // The live game `uid` plays, if any.
    const LiveGame* gameOf(const QString& uid) const { return liveGameOf(uid); }
    // Adds to a player's "welcome" the live game it plays and its side there.
    void describeGameOf(const QString& uid, Json& welcome) const;
    int liveGameCount() const;
    // The games played on the service in total.
    qint64 gamesPlayed() const { return m_gamesPlayed; }
    std::vector<BotDriver::Seat> botSeats() const;

private:
    LiveGame* liveGameOf(const QString& uid) const;
    void sendError(quint64 connectionId, const char* code, const QString& game);
    void announceGame(LiveGame& game);
    // For a game that is no longer live: its end, as storage keeps it, else "game_over". A game
    // that ended while its player was away, the service restarting meanwhile, still ends on the
    // player's screen.
    QCoro::Task<> answerGameNotLive(quint64 connectionId, QString uid, QString gameId);
    // Sends the stored end of a game of this player's that is no longer live; false when storage
    // has none.
    QCoro::Task<bool> sendStoredEnd(quint64 connectionId, QString uid, QString gameId);
    void afterMove(LiveGame& game);
    void sendState(LiveGame& game);
    void sendStateTo(LiveGame& game, const QString& uid);
    void sendOpponent(LiveGame& game, chess::Color side);
    void finishGame(LiveGame& game);
    // Stores the finished games not stored yet; one that fails is tried again by the game timer.
    void recordFinishedGames();
    QCoro::Task<> noteRecorded(QString gameId, bool rated, QFuture<void> write);
    void onGameTimer();
    void armGameTimer();
    void persist(const LiveGame& game);
    void restoreGames();
    void adopt(LiveGame game);

    RealtimeBackend& m_backend;
    const RealtimeClock& m_clock;
    double m_clockScale;
    RealtimeCluster* m_cluster;
    qint64 m_endedGameKeepMs;
    ConnectionRegistry& m_connections;
    GameFrameHold& m_frames;
    BotDriver& m_bot;
    std::function<void()> m_statsChanged;

    std::map<QString, std::unique_ptr<LiveGame>> m_games;
    QHash<QString, QString> m_gameByUid; // live games only
    QHash<QString, qint64> m_endedAtMs;  // finished games still kept for "res"
    QHash<QString, qint64> m_unrecorded; // finished games not stored yet: wall-clock end
    QSet<QString> m_recording;           // finished games whose write is under way
    qint64 m_gamesPlayed = 0;
    QTimer m_gameTimer;
};
