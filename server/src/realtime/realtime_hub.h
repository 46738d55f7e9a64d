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

// The realtime endpoint "/ws". It wires its parts: the connections, the match queue, the live
// games with the hold on their frames, the service's bot, statistics and release notices, and
// hands each frame of an introduced connection to the part it is for. All of it runs on the
// event loop of the HTTP server; engine searches run on the bot's workers and storage work on
// the storage threads.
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
    QCoro::Task<> dispatch(quint64 connectionId, QString uid, RtWire::ClientEnvelope envelope);

    RealtimeClock m_clock;
    ConnectionRegistry m_connections;
    StatsBroadcaster m_stats;
    BotDriver m_bot;
    GameFrameHold m_frames;
    GameDirector m_games;
    Matchmaker m_matchmaker;
    ReleaseNotices m_releases;
};
