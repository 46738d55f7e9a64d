#include "broker/shared_match_queue.h"

#include "broker/redis_client.h"
#include "broker/redis_script.h"

#include <cmath>

namespace {
const QList<QByteArray> queueKeys{"rt:mmq:requests", "rt:mmq:order", "rt:mmq:arrivals"};

// KEYS: the requests by uid, their order of arrival, the arrival counter. ARGV: the uid, the
// time control, the rating (rounded), the lowest and highest rating accepted ("" for none).
const RedisScript pairOrQueue(R"lua(
local uid, tc, rating = ARGV[1], ARGV[2], tonumber(ARGV[3])
local function accepts(low, high, r)
    return (not low or r >= low) and (not high or r <= high)
end
redis.call('HDEL', KEYS[1], uid)
redis.call('ZREM', KEYS[2], uid)
for _, other in ipairs(redis.call('ZRANGE', KEYS[2], 0, -1)) do
    local entry = redis.call('HGET', KEYS[1], other)
    if entry then
        local otc, orating, olow, ohigh =
            string.match(entry, '^([^|]*)|([^|]*)|([^|]*)|([^|]*)$')
        orating = tonumber(orating)
        if otc == tc and accepts(tonumber(ARGV[4]), tonumber(ARGV[5]), orating) and
            accepts(tonumber(olow), tonumber(ohigh), rating) then
            redis.call('HDEL', KEYS[1], other)
            redis.call('ZREM', KEYS[2], other)
            return other
        end
    end
end
redis.call('HSET', KEYS[1], uid, tc .. '|' .. ARGV[3] .. '|' .. ARGV[4] .. '|' .. ARGV[5])
redis.call('ZADD', KEYS[2], redis.call('INCR', KEYS[3]), uid)
return false
)lua");

// KEYS: the requests by uid, their order of arrival. ARGV: the uid.
const RedisScript removeRequest(R"lua(
redis.call('ZREM', KEYS[2], ARGV[1])
return redis.call('HDEL', KEYS[1], ARGV[1])
)lua");

QByteArray bound(const std::optional<qint64>& rating) {
    return rating ? QByteArray::number(*rating) : QByteArray();
}
} // namespace

SharedMatchQueue::SharedMatchQueue(RedisClient& client) : m_client(client) {}

QCoro::Task<std::optional<QString>> SharedMatchQueue::pairOrWait(MatchRequest request) {
    const QList<QByteArray> arguments{
        request.uid.toUtf8(), request.timeControl.text.toUtf8(),
        QByteArray::number(static_cast<qint64>(std::lround(request.rating))),
        bound(request.minRating), bound(request.maxRating)};
    // The task is made before it is awaited: GCC 12 mishandles the arguments of a coroutine
    // called inside co_await.
    QCoro::Task<RedisReply> paired = pairOrQueue.run(m_client, queueKeys, arguments);
    const RedisReply reply = co_await std::move(paired);
    if (reply.kind != RedisReply::Kind::Bulk) co_return std::nullopt;
    co_return QString::fromUtf8(reply.text);
}

QCoro::Task<bool> SharedMatchQueue::withdraw(QString uid) {
    QCoro::Task<qint64> removal =
        removeRequest.integer(m_client, queueKeys.mid(0, 2), {uid.toUtf8()});
    const qint64 removed = co_await std::move(removal);
    co_return removed > 0;
}
