#include "broker/game_lease.h"

#include "broker/frame_relay.h"
#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "broker/redis_script.h"

#include <QPointer>
#include <qcoro/qcorotimer.h>

namespace {
// KEYS: the games' lease keys. ARGV: this instance, the lease in milliseconds.
const RedisScript renewOurs(R"lua(
for _, key in ipairs(KEYS) do
    if redis.call('GET', key) == ARGV[1] then redis.call('PEXPIRE', key, ARGV[2]) end
end
return 0
)lua");

// KEYS[1]: the game's lease key. ARGV: this instance.
const RedisScript deleteOurs(R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)lua");

// KEYS[1]: the game's lease key. ARGV: the prefix of the instances' channels.
const RedisScript liveOwner(R"lua(
local owner = redis.call('GET', KEYS[1])
if owner and redis.call('PUBSUB', 'NUMSUB', ARGV[1] .. owner)[2] > 0 then return owner end
return false
)lua");

// KEYS[1]: the game's lease key. ARGV: this instance, the prefix of the instances' channels,
// the payload.
const RedisScript publishToOwner(R"lua(
local owner = redis.call('GET', KEYS[1])
if not owner or owner == ARGV[1] then return 0 end
return redis.call('PUBLISH', ARGV[2] .. owner, ARGV[3])
)lua");

QCoro::Task<> runQuietly(RedisClient& client, const RedisScript& script, QList<QByteArray> keys,
                         QList<QByteArray> arguments) {
    try {
        QCoro::Task<qint64> ran = script.integer(client, std::move(keys), std::move(arguments));
        co_await std::move(ran);
    } catch (const RedisError&) {
        // Redis is away: the next renewal tries again.
    }
}
} // namespace

GameLease::GameLease(RedisClient& client, const FrameRelay& relay, BrokerTiming timing,
                     QObject* parent)
    : QObject(parent), m_client(client), m_relay(relay), m_leaseMs(timing.gameLeaseMs) {
    m_renewal.setInterval(static_cast<int>(std::max<qint64>(1, m_leaseMs / 3)));
    connect(&m_renewal, &QTimer::timeout, this, &GameLease::renew);
    m_renewal.start();
}

QByteArray GameLease::keyOf(const QString& gameId) {
    return "rt:game:" + gameId.toUtf8() + ":owner";
}

QCoro::Task<bool> GameLease::claim(QString gameId) {
    const QPointer<GameLease> self(this);
    // Renewed from now on, so that a game released before the answer is let go as well.
    m_held.insert(gameId);
    QCoro::Task<RedisReply> set = m_client.command(
        {"SET", keyOf(gameId), m_relay.instanceId(), "NX", "PX", QByteArray::number(m_leaseMs)});
    const RedisReply reply = co_await std::move(set);
    if (!self) co_return false;
    if (reply.kind == RedisReply::Kind::Status) co_return true;
    QCoro::Task<RedisReply> get = m_client.command({"GET", keyOf(gameId)});
    const RedisReply owner = co_await std::move(get);
    if (!self) co_return false;
    if (owner.kind == RedisReply::Kind::Bulk && owner.text == m_relay.instanceId()) co_return true;
    m_held.remove(gameId);
    co_return false;
}

void GameLease::release(const QString& gameId) {
    if (!m_held.remove(gameId)) return;
    runQuietly(m_client, deleteOurs, {keyOf(gameId)}, {m_relay.instanceId()});
}

QCoro::Task<bool> GameLease::takeOver(QString gameId) {
    const QPointer<GameLease> self(this);
    // A dead owner's lease lapses within a lease; a little more is allowed for clocks' drift.
    for (qint64 waited = 0; waited <= m_leaseMs * 2; waited += m_leaseMs / 4 + 1) {
        QCoro::Task<bool> claimed = claim(gameId);
        if (co_await std::move(claimed)) co_return true;
        if (!self) co_return false;
        QCoro::Task<std::optional<QByteArray>> owner = liveOwnerOf(gameId);
        if (co_await std::move(owner) || !self) co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_leaseMs / 4 + 1));
        if (!self) co_return false;
    }
    co_return false;
}

QCoro::Task<std::optional<QByteArray>> GameLease::liveOwnerOf(QString gameId) {
    QCoro::Task<RedisReply> found =
        liveOwner.run(m_client, {keyOf(gameId)}, {FrameRelay::channelOf({})});
    const RedisReply reply = co_await std::move(found);
    if (reply.kind != RedisReply::Kind::Bulk) co_return std::nullopt;
    co_return reply.text;
}

QCoro::Task<bool> GameLease::sendToOwner(QString gameId, QByteArray payload) {
    QCoro::Task<qint64> published = publishToOwner.integer(
        m_client, {keyOf(gameId)}, {m_relay.instanceId(), FrameRelay::channelOf({}), payload});
    co_return co_await std::move(published) > 0;
}

void GameLease::renew() {
    if (m_held.isEmpty()) return;
    QList<QByteArray> keys;
    for (const QString& gameId : std::as_const(m_held))
        keys.append(keyOf(gameId));
    runQuietly(m_client, renewOurs, keys, {m_relay.instanceId(), QByteArray::number(m_leaseMs)});
}
