/*
 * Matches Redis replies to commands by order: each send queues a promise with an absolute deadline
 * and writes the command, and each reply from the connection fulfils the oldest promise. One
 * single-shot timer watches only the oldest waiting command; when that deadline passes the
 * connection is closed, and its lost signal fails every waiting promise with RedisError. The
 * coroutine calls await the futures of those promises.
 */
#include "broker/redis_client.h"

#include "broker/redis_connection.h"
#include "broker/redis_error.h"
#include "broker/redis_protocol.h"
#include "limits/steady_clock.h"

#include <QPromise>
#include <qcoro/qcorofuture.h>

struct RedisClient::Waiting {
    std::shared_ptr<QPromise<RedisReply>> promise;
    qint64 deadlineMs = 0;
};

RedisClient::RedisClient(RedisUrl url, Timeouts timeouts, QObject* parent)
    : QObject(parent), m_connection(new RedisConnection(std::move(url), timeouts.connect, this)),
      m_replyTimeout(timeouts.reply) {
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, [this] {
        if (m_waiting.empty()) return;
        // A timer that fires before the oldest deadline is set again for the time still left
        // instead of closing the connection.
        if (m_waiting.front().deadlineMs > steadyMilliseconds()) return watchOldest();
        m_connection->close(QStringLiteral("no reply from %1 within %2 ms")
                                .arg(m_connection->url().displayed())
                                .arg(m_replyTimeout.count()));
    });
    connect(m_connection, &RedisConnection::replied, this, &RedisClient::onReplied);
    connect(m_connection, &RedisConnection::lost, this, &RedisClient::failAll);
}

RedisClient::~RedisClient() {
    failAll(QStringLiteral("the client of %1 was closed").arg(m_connection->url().displayed()));
}

const RedisUrl& RedisClient::url() const {
    return m_connection->url();
}

QCoro::Task<RedisReply> RedisClient::command(QList<QByteArray> arguments) {
    QFuture<RedisReply> reply = send(arguments);
    co_return co_await reply;
}

QCoro::Task<QList<RedisReply>> RedisClient::pipeline(QList<QList<QByteArray>> commands) {
    QList<QFuture<RedisReply>> replies;
    for (const QList<QByteArray>& arguments : commands)
        replies.append(send(arguments));
    QList<RedisReply> results;
    for (QFuture<RedisReply>& reply : replies)
        results.append(co_await reply);
    co_return results;
}

QFuture<RedisReply> RedisClient::send(const QList<QByteArray>& arguments) {
    const QByteArray encoded = encodeRedisCommand(arguments);
    auto promise = std::make_shared<QPromise<RedisReply>>();
    promise->start();
    QFuture<RedisReply> future = promise->future();
    // The deadline is absolute on the steady clock: a command sent at 10000 ms with a 5000 ms
    // reply timeout must be answered by 15000 ms.
    m_waiting.push_back({promise, steadyMilliseconds() + m_replyTimeout.count()});
    // Only a command that finds the queue empty starts the timer; later commands have later
    // deadlines and are watched once they become the oldest.
    if (m_waiting.size() == 1) watchOldest();
    m_connection->send(encoded);
    return future;
}

void RedisClient::onReplied(const RedisReply& reply) {
    // A reply with nothing waiting means replies and commands no longer line up, so the connection
    // is dropped rather than pairing them wrongly.
    if (m_waiting.empty()) {
        m_connection->close(
            QStringLiteral("%1 sent a reply to no command").arg(m_connection->url().displayed()));
        return;
    }
    // The entry leaves the queue and the timer moves to the next one before the promise finishes,
    // so code that runs on the result finds the queue already up to date.
    const Waiting done = std::move(m_waiting.front());
    m_waiting.pop_front();
    watchOldest();
    done.promise->addResult(reply);
    done.promise->finish();
}

void RedisClient::failAll(const QString& reason) {
    m_replyTimer.stop();
    const std::exception_ptr error = std::make_exception_ptr(RedisError(reason.toStdString()));
    // The queue is emptied before any promise fails, so commands sent by code reacting to the
    // failure are queued afresh and not failed with these.
    for (const Waiting& waiting : std::exchange(m_waiting, {})) {
        waiting.promise->setException(error);
        waiting.promise->finish();
    }
}

void RedisClient::watchOldest() {
    if (m_waiting.empty()) return m_replyTimer.stop();
    m_replyTimer.start(
        static_cast<int>(std::max<qint64>(0, m_waiting.front().deadlineMs - steadyMilliseconds())));
}

QCoro::Task<> sendIgnoringFailure(RedisClient& client, QList<QByteArray> arguments) {
    try {
        QCoro::Task<RedisReply> sent = client.command(std::move(arguments));
        co_await std::move(sent);
    } catch (const RedisError&) {
    }
}
