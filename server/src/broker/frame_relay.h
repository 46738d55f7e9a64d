#pragma once

#include "broker/broker_timing.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class RedisClient;
class RedisSubscriber;

// This instance's mailbox among the instances sharing a Redis server: a random id chosen at
// start, a channel of its own listened to, and a heartbeat key that says the instance is alive
// (it expires when the instance stops renewing it). Others publish to the channel.
class FrameRelay : public QObject {
    Q_OBJECT
public:
    FrameRelay(RedisClient& client, RedisSubscriber& subscriber, BrokerTiming timing,
               QObject* parent = nullptr);

    const QByteArray& instanceId() const { return m_instanceId; }
    // The key that exists while the instance `id` is alive.
    static QByteArray aliveKey(const QByteArray& id);
    static QByteArray channelOf(const QByteArray& id);

signals:
    void received(const QByteArray& payload);

private:
    void beat();

    RedisClient& m_client;
    QByteArray m_instanceId;
    qint64 m_ttlMs;
    QTimer m_heartbeat;
};
