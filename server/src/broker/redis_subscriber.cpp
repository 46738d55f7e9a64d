/*
 * Keeps the wanted channels and patterns subscribed on a dedicated connection. m_wanted is what
 * should be subscribed, m_unconfirmed is what was sent on the current connection and is awaiting
 * confirmation, and m_waiters holds the promises of add() callers. Confirmation replies finish
 * waiters. A loss fails them, clears m_unconfirmed and starts the reconnect timer with a doubling
 * pause. onConnected then sends every wanted subscription again, and restored() follows once all
 * are confirmed.
 */
#include "broker/redis_subscriber.h"

#include "broker/redis_connection.h"
#include "broker/redis_error.h"
#include "broker/redis_protocol.h"

#include <QPromise>
#include <qcoro/qcorofuture.h>

// The connection is parented to this object, so it is deleted with it; the single-shot timer's
// timeout is what reopens it.
RedisSubscriber::RedisSubscriber(RedisUrl url, Retry retry, QObject* parent)
    : QObject(parent),
      m_connection(new RedisConnection(std::move(url), retry.connectTimeout, this)), m_retry(retry),
      m_nextPause(retry.first) {
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, m_connection, &RedisConnection::open);
    connect(m_connection, &RedisConnection::connected, this, &RedisSubscriber::onConnected);
    connect(m_connection, &RedisConnection::replied, this, &RedisSubscriber::onReplied);
    connect(m_connection, &RedisConnection::lost, this, &RedisSubscriber::onLost);
}

// Pending waiters fail rather than stay unfinished, so coroutines awaiting subscribe() resume with
// a RedisError.
RedisSubscriber::~RedisSubscriber() {
    const auto error = std::make_exception_ptr(RedisError("the subscriber was closed"));
    for (const Waiter& waiter : std::as_const(m_waiters)) {
        waiter->setException(error);
        waiter->finish();
    }
}

QCoro::Task<> RedisSubscriber::subscribe(QByteArray channel) {
    return add({Kind::Channel, std::move(channel)});
}

QCoro::Task<> RedisSubscriber::psubscribe(QByteArray pattern) {
    return add({Kind::Pattern, std::move(pattern)});
}

void RedisSubscriber::unsubscribe(const QByteArray& channel) {
    remove({Kind::Channel, channel});
}

void RedisSubscriber::punsubscribe(const QByteArray& pattern) {
    remove({Kind::Pattern, pattern});
}

QCoro::Task<> RedisSubscriber::add(Subscription subscription) {
    // A subscription that is wanted, confirmed and on a live connection has nothing to wait for.
    if (m_wanted.contains(subscription) && !m_unconfirmed.contains(subscription) &&
        m_connection->isConnected())
        co_return;
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    QFuture<void> done = waiter->future();
    m_waiters.insert(subscription, waiter);
    if (!m_wanted.contains(subscription)) {
        m_wanted.insert(subscription);
        sendSubscribe(subscription);
    } else {
        // An already wanted subscription is either awaiting its confirmation or waiting for
        // onConnected to send it again, so only the connection is asked to open.
        m_connection->open();
    }
    co_await done;
}

void RedisSubscriber::remove(const Subscription& subscription) {
    // Removing a subscription that is not wanted does nothing, and a duplicate call is harmless.
    if (!m_wanted.remove(subscription)) return;
    m_unconfirmed.remove(subscription);
    const auto error = std::make_exception_ptr(
        RedisError("the subscription was withdrawn before the server confirmed it"));
    // These waiters are failed here because confirmed() would ignore a late confirmation once the
    // subscription is out of m_unconfirmed.
    for (const Waiter& waiter : m_waiters.values(subscription)) {
        waiter->setException(error);
        waiter->finish();
    }
    m_waiters.remove(subscription);
    // When disconnected there is nothing to undo; onConnected will not send it again, since it has
    // left m_wanted.
    if (!m_connection->isConnected()) return;
    const QByteArray verb(subscription.kind == Kind::Channel ? "UNSUBSCRIBE" : "PUNSUBSCRIBE");
    m_connection->send(encodeRedisCommand({verb, subscription.name}));
}

void RedisSubscriber::sendSubscribe(const Subscription& subscription) {
    const QByteArray verb(subscription.kind == Kind::Channel ? "SUBSCRIBE" : "PSUBSCRIBE");
    m_unconfirmed.insert(subscription);
    m_connection->send(encodeRedisCommand({verb, subscription.name}));
}

void RedisSubscriber::onConnected() {
    // A successful connection resets the backoff, so the next outage starts again from the
    // shortest pause.
    m_nextPause = m_retry.first;
    // Subscriptions already sent on this connection are skipped, so none is sent twice.
    for (const Subscription& subscription : std::as_const(m_wanted))
        if (!m_unconfirmed.contains(subscription)) sendSubscribe(subscription);
}

void RedisSubscriber::onReplied(const RedisReply& reply) {
    const std::vector<RedisReply>& parts = reply.elements;
    // A subscribing connection should only carry arrays, so anything else closes it.
    if (reply.kind != RedisReply::Kind::Array || parts.empty()) {
        m_connection->close(QStringLiteral("unexpected reply on the subscribing connection: %1")
                                .arg(QString::fromUtf8(reply.text)));
        return;
    }
    const QByteArray& type = parts[0].text;
    // Unsubscribe confirmations and malformed replies fall through all branches and are ignored.
    if (type == "message" && parts.size() == 3)
        emit message(parts[1].text, parts[2].text);
    else if (type == "pmessage" && parts.size() == 4)
        emit patternMessage(parts[1].text, parts[2].text, parts[3].text);
    else if (type == "subscribe" && parts.size() == 3)
        confirmed({Kind::Channel, parts[1].text});
    else if (type == "psubscribe" && parts.size() == 3)
        confirmed({Kind::Pattern, parts[1].text});
}

void RedisSubscriber::confirmed(const Subscription& subscription) {
    // A confirmation for something not pending, such as one removed meanwhile, changes nothing.
    if (!m_unconfirmed.remove(subscription)) return;
    for (const Waiter& waiter : m_waiters.values(subscription))
        waiter->finish();
    m_waiters.remove(subscription);
    // restored() waits until the last subscription outstanding after an outage is confirmed.
    if (m_restoring && m_unconfirmed.isEmpty()) {
        m_restoring = false;
        emit restored();
    }
}

void RedisSubscriber::onLost(const QString& reason) {
    // Subscriptions sent on the lost connection are void and must be sent again on the next one.
    m_unconfirmed.clear();
    const auto error = std::make_exception_ptr(RedisError(reason.toStdString()));
    for (const Waiter& waiter : std::as_const(m_waiters)) {
        waiter->setException(error);
        waiter->finish();
    }
    m_waiters.clear();
    // Told once for each outage, not on every failed try to end it.
    const bool outage = !m_restoring;
    // With nothing wanted there is no reconnect, and m_restoring stays false.
    if (!m_wanted.isEmpty()) {
        m_restoring = true;
        // With first 100 and max 5000, the pauses run 100, 200, 400, 800, 1600, 3200, then 5000 on
        // every further try.
        m_reconnectTimer.start(m_nextPause);
        m_nextPause = std::min(m_nextPause * 2, m_retry.max);
    }
    if (outage) emit lost(reason);
}
