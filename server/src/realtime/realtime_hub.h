#pragma once

#include "realtime/bot_driver.h"
#include "realtime/connection_registry.h"
#include "realtime/game_director.h"
#include "realtime/game_frame_hold.h"
#include "realtime/matchmaker.h"
#include "realtime/realtime_clock.h"
#include "realtime/realtime_options.h"
#include "realtime/release_notices.h"
#include "realtime/stats_broadcaster.h"

#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>

class RealtimeBackend;
class RealtimeCluster;

// The realtime endpoint "/ws". It wires its parts: the connections, the match queue, the live
// games with the hold on their frames, the service's bot, statistics and release notices, and
// hands each frame of an introduced connection to the part it is for. All of it runs on the
// event loop of the HTTP server; engine searches run on the bot's workers and storage work on
// the storage threads. With a cluster, a frame about a game another instance owns goes there,
// and frames that other instances forward about this instance's games are handled here.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    // `cluster` (may be null) outlives the hub.
    RealtimeHub(RealtimeBackend& backend, RealtimeOptions options = {},
                RealtimeCluster* cluster = nullptr, QObject* parent = nullptr);
    ~RealtimeHub() override;

    // Takes a new WebSocket; only the path "/ws" is served.
    void accept(std::unique_ptr<QWebSocket> socket);
    // For an account being deleted: it leaves the queue, resigns the game it is playing (rated
    // for the opponent as usual) and its connections are closed.
    void removePlayer(const QString& uid);
    // The bot's engine; without it, nobody is paired with the bot.
    const EnginePool& engine() const { return m_bot.engine(); }

private:
    QCoro::Task<> dispatch(quint64 connectionId, QString uid, RtWire::ClientEnvelope envelope);
    // Hands a frame about a game that another instance owns to that instance, and takes over
    // a game whose owner has stopped; false for the frames handled here.
    QCoro::Task<bool> handledElsewhere(quint64 connectionId, QString uid,
                                       RtWire::ClientEnvelope envelope);
    QCoro::Task<> handle(quint64 connectionId, QString uid, RtWire::ClientEnvelope envelope);

    RealtimeClock m_clock;
    RealtimeCluster* m_cluster;
    ConnectionRegistry m_connections;
    StatsBroadcaster m_stats;
    BotDriver m_bot;
    GameFrameHold m_frames;
    GameDirector m_games;
    Matchmaker m_matchmaker;
    ReleaseNotices m_releases;
};
