/*
 * Counts each key's actions in Redis with one script. The script trims the key's sorted set to the
 * window, refuses when `count` times remain, and otherwise adds the action and renews the set's
 * expiry. take() builds the key and the arguments on each call and turns the script's integer into
 * a wait.
 */
#include "broker/redis_rate_limiter.h"

#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "broker/redis_script.h"

#include <QUuid>

namespace {

// KEYS[1]: the times of the key's actions. ARGV: now, window, count, a name for this action.
// Yields 0 when the action is taken, else the milliseconds until one would be.
const RedisScript takeScript(R"lua(
local now, window, count = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', now - window)
if redis.call('ZCARD', KEYS[1]) >= count then
    local oldest = redis.call('ZRANGE', KEYS[1], 0, 0, 'WITHSCORES')[2]
    if not oldest then return window end
    return math.max(1, tonumber(oldest) + window - now)
end
redis.call('ZADD', KEYS[1], ARGV[1], ARGV[4])
redis.call('PEXPIRE', KEYS[1], window)
return 0
)lua");

} // namespace

// With no clock given, wall time is used; the prefix keeps this limit's keys apart from other
// limits' in the shared server.
RedisRateLimiter::RedisRateLimiter(RedisClient& client, const QByteArray& name,
                                   SlidingWindowLimit::Rule rule, WallClock clock)
    : m_client(&client), m_prefix("brevane:limit:" + name + ':'), m_rule(rule),
      m_clock(clock ? std::move(clock) : WallClock(wallMilliseconds)),
      m_instance(QUuid::createUuid().toByteArray(QUuid::Id128)) {}

QCoro::Task<RateLimiter::Wait> RedisRateLimiter::take(QString key) {
    // The QPointer is null once the client is destroyed, so a limiter that outlives it throws
    // instead of using it.
    if (!m_client) throw RedisError("the Redis client was closed");
    QList<QByteArray> keys{m_prefix + key.toUtf8()};
    // Each action's member is the instance's id plus a counter, so two actions in the same
    // millisecond stay two entries in the sorted set.
    QList<QByteArray> arguments{
        QByteArray::number(m_clock()), QByteArray::number(qint64(m_rule.window.count())),
        QByteArray::number(m_rule.count), m_instance + ':' + QByteArray::number(++m_actions)};
    // Example: window 60000, count 5, five times held, the oldest at 1000, now 30000: the script
    // yields 1000 + 60000 - 30000 = 31000 ms.
    const qint64 wait =
        co_await takeScript.integer(*m_client, std::move(keys), std::move(arguments));
    if (wait <= 0) co_return std::nullopt;
    co_return std::chrono::milliseconds(wait);
}
