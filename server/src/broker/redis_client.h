#pragma once

#include "broker/redis_reply.h"
#include "broker/redis_url.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>
#include <qcoro/qcorotask.h>

class RedisConnection;
template <typename T> class QPromise;

// Commands to a Redis server, each awaited for its reply. Commands given while others wait are
// sent behind them at once (pipelined) and answered in order. The connection is made on the
// first command and again on the first after it was lost. When it is lost, or a reply does not
// come within the reply timeout, every command waiting fails with RedisError.
class RedisClient : public QObject {
    Q_OBJECT

public:
    using milliseconds = std::chrono::milliseconds;
    struct Timeouts {
        milliseconds connect{2000};
        milliseconds reply{5000};
    };

    explicit RedisClient(RedisUrl url, QObject* parent = nullptr)
        : RedisClient(std::move(url), Timeouts{}, parent) {}
    RedisClient(RedisUrl url, Timeouts timeouts, QObject* parent = nullptr);
    // The commands still waiting fail.
    ~RedisClient() override;

    const RedisUrl& url() const;

    // One command ({"SET", "key", "value"}); its reply, an error reply among them. Throws
    // RedisError when no reply comes.
    QCoro::Task<RedisReply> command(QList<QByteArray> arguments);
    // Several commands written together; their replies in the same order.
    QCoro::Task<QList<RedisReply>> pipeline(QList<QList<QByteArray>> commands);

private:
    struct Waiting;

    QFuture<RedisReply> send(const QList<QByteArray>& arguments);
    void onReplied(const RedisReply& reply);
    void failAll(const QString& reason);
    void watchOldest();

    RedisConnection* m_connection;
    milliseconds m_replyTimeout;
    QTimer m_replyTimer;
    std::deque<Waiting> m_waiting; // oldest first
};

// Sends `arguments` for what they change and lets a failure go: for writes that are done again
// anyway (a heartbeat, a presence), or whose loss is the loss of one frame.
QCoro::Task<> sendIgnoringFailure(RedisClient& client, QList<QByteArray> arguments);
