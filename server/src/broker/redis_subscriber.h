#pragma once

#include "broker/redis_reply.h"
#include "broker/redis_url.h"

#include <QByteArray>
#include <QMultiHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class RedisConnection;
template <typename T> class QPromise;

// Channels and patterns listened to on a connection of its own, as Redis wants a subscribing
// connection to be. The subscriptions outlive the connection: when it is lost, it is made again
// after a pause that doubles from `first` up to `max` on each failed try, and everything is
// subscribed again. Messages published in between are missed; lost() and restored() tell when.
class RedisSubscriber : public QObject {
    Q_OBJECT

public:
    using milliseconds = std::chrono::milliseconds;
    struct Retry {
        milliseconds connectTimeout{2000};
        milliseconds first{100};
        milliseconds max{5000};
    };

    explicit RedisSubscriber(RedisUrl url, QObject* parent = nullptr)
        : RedisSubscriber(std::move(url), Retry{}, parent) {}
    RedisSubscriber(RedisUrl url, Retry retry, QObject* parent = nullptr);
    ~RedisSubscriber() override;

    // Finished once the server has confirmed the subscription (at once when it had). Throws
    // RedisError when the connection fails first; the subscription is made when it is back.
    QCoro::Task<> subscribe(QByteArray channel);
    // The same for every channel whose name matches `pattern` ("game:*").
    QCoro::Task<> psubscribe(QByteArray pattern);
    void unsubscribe(const QByteArray& channel);
    void punsubscribe(const QByteArray& pattern);

signals:
    void message(const QByteArray& channel, const QByteArray& payload);
    void patternMessage(const QByteArray& pattern, const QByteArray& channel,
                        const QByteArray& payload);
    // The connection was lost: messages are missed until restored().
    void lost(const QString& reason);
    // After a lost connection, every subscription is in place again.
    void restored();

private:
    enum class Kind { Channel, Pattern };
    struct Subscription {
        Kind kind;
        QByteArray name;
        friend bool operator==(const Subscription&, const Subscription&) = default;
        friend size_t qHash(const Subscription& s, size_t seed = 0) {
            return qHashMulti(seed, static_cast<int>(s.kind), s.name);
        }
    };
    using Waiter = std::shared_ptr<QPromise<void>>;

    QCoro::Task<> add(Subscription subscription);
    void remove(const Subscription& subscription);
    void sendSubscribe(const Subscription& subscription);
    void onConnected();
    void onReplied(const RedisReply& reply);
    void onLost(const QString& reason);
    void confirmed(const Subscription& subscription);

    RedisConnection* m_connection;
    Retry m_retry;
    milliseconds m_nextPause;
    QTimer m_reconnectTimer;
    QSet<Subscription> m_wanted;
    QSet<Subscription> m_unconfirmed; // sent on this connection, not confirmed yet
    QMultiHash<Subscription, Waiter> m_waiters;
    bool m_restoring = false;
};
