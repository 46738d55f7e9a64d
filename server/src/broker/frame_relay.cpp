/*
 * Gives this instance a mailbox over Redis: a random hex id, a subscription to the channel named
 * after that id, and a key refreshed on a timer that expires once the instance stops. The
 * subscriber is shared, so messages from every subscribed channel arrive here, and only those on
 * this instance's own channel are re-emitted as received.
 */
#include "broker/frame_relay.h"

#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "broker/redis_subscriber.h"

#include <QRandomGenerator>

namespace {
// Started by the constructor without being awaited, so a failed subscribe must be caught here
// rather than reach the caller.
QCoro::Task<> listen(RedisSubscriber& subscriber, QByteArray channel) {
    try {
        QCoro::Task<> subscribed = subscriber.subscribe(std::move(channel));
        co_await std::move(subscribed);
    } catch (const RedisError&) {
        // The subscription is made when the connection is back.
    }
}
} // namespace

FrameRelay::FrameRelay(RedisClient& client, RedisSubscriber& subscriber, BrokerTiming timing,
                       QObject* parent)
    : QObject(parent), m_client(client),
      m_instanceId(QByteArray::number(QRandomGenerator::system()->generate64(), 16)),
      m_ttlMs(timing.instanceTtlMs) {
    const QByteArray channel = channelOf(m_instanceId);
    connect(&subscriber, &RedisSubscriber::message, this,
            [this, channel](const QByteArray& from, const QByteArray& payload) {
                if (from == channel) emit received(payload);
            });
    listen(subscriber, channel);
    // A third of the TTL lets two beats be lost before the key expires, e.g. 6000 ms gives a beat
    // every 2000 ms; the floor of 1 ms keeps a tiny TTL a valid interval.
    m_heartbeat.setInterval(static_cast<int>(std::max<qint64>(1, m_ttlMs / 3)));
    connect(&m_heartbeat, &QTimer::timeout, this, &FrameRelay::beat);
    m_heartbeat.start();
    // Written at once rather than after the first interval, so the instance counts as alive from
    // its start.
    beat();
}

QByteArray FrameRelay::aliveKey(const QByteArray& id) {
    return "rt:alive:" + id;
}

QByteArray FrameRelay::channelOf(const QByteArray& id) {
    return "rt:instance:" + id;
}

void FrameRelay::beat() {
    // Redis away: this instance's heartbeat is written again on the next beat.
    sendIgnoringFailure(m_client,
                        {"SET", aliveKey(m_instanceId), "1", "PX", QByteArray::number(m_ttlMs)});
}
