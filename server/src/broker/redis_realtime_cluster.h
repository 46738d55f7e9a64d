/*
 * Declares the Redis implementation of RealtimeCluster, one QObject whose calls are served by the
 * subscriber, relay, presence, lease and match queue it owns.
 */
#pragma once

#include "broker/broker_timing.h"
#include "broker/frame_relay.h"
#include "broker/game_lease.h"
#include "broker/player_presence.h"
#include "broker/redis_subscriber.h"
#include "broker/shared_match_queue.h"
#include "realtime/realtime_cluster.h"

#include <QObject>

class RedisClient;

// The realtime parts shared over a Redis server: commands on the service's client, this
// instance's channel on a subscribing connection of its own.
class RedisRealtimeCluster : public QObject, public RealtimeCluster {
    Q_OBJECT
public:
    RedisRealtimeCluster(RedisClient& client, BrokerTiming timing, QObject* parent = nullptr);

    // Until this is called, the handlers are empty and onReceived drops every message it gets.
    void setHandlers(Handlers handlers) override { m_handlers = std::move(handlers); }
    void playerArrived(const QString& uid) override { m_presence.arrived(uid); }
    void playerLeft(const QString& uid) override { m_presence.left(uid); }
    void deliver(const QString& uid, const QString& text) override;
    void ownGame(const QString& gameId) override;
    void releaseGame(const QString& gameId) override { m_lease.release(gameId); }
    QCoro::Task<bool> forwardToOwner(QString gameId, QString uid,
                                     RtWire::ClientEnvelope envelope) override;
    QCoro::Task<bool> takeOverGame(QString gameId) override;
    QCoro::Task<std::optional<QString>> pairOrWait(MatchRequest request) override;
    QCoro::Task<bool> withdraw(QString uid) override;

private:
    void onReceived(const QByteArray& payload);

    // The declaration order is the construction order, and the constructor passes earlier members
    // to later ones, so reordering these would hand out unbuilt objects.
    RedisSubscriber m_subscriber;
    FrameRelay m_relay;
    PlayerPresence m_presence;
    GameLease m_lease;
    SharedMatchQueue m_queue;
    Handlers m_handlers;
};
