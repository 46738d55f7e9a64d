#include "broker/redis_sign_in_throttle.h"

#include "auth/login_throttle.h"
#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "broker/redis_script.h"

namespace {

// KEYS: the account's and the address's failures (hashes: "f" failures, "l" time of the last).
// ARGV: now, then for each key its policy: free attempts, first delay, longest delay, forget
// after. Yields 0 when the attempt is counted and may go ahead, else the milliseconds to wait.
const RedisScript admitScript(R"lua(
local now = tonumber(ARGV[1])
local function policy(i)
    local at = 1 + (i - 1) * 4
    return tonumber(ARGV[at + 1]), tonumber(ARGV[at + 2]), tonumber(ARGV[at + 3]),
           tonumber(ARGV[at + 4])
end
local function state(key)
    local fields = redis.call('HMGET', key, 'f', 'l')
    return tonumber(fields[1]) or 0, tonumber(fields[2]) or 0
end
local wait = 0
for i = 1, 2 do
    local free, first, longest, forget = policy(i)
    local failures, last = state(KEYS[i])
    if failures >= free and now - last < forget then
        local delay = math.min(longest, first * 2 ^ math.min(failures - free, 30))
        wait = math.max(wait, last + delay - now)
    end
end
if wait > 0 then return math.ceil(wait) end
for i = 1, 2 do
    local _, _, _, forget = policy(i)
    local failures, last = state(KEYS[i])
    if now - last >= forget then failures = 0 end
    redis.call('HSET', KEYS[i], 'f', failures + 1, 'l', ARGV[1])
    redis.call('PEXPIRE', KEYS[i], forget)
end
return 0
)lua");

// KEYS: as above. ARGV[1]: "forget" to start the account afresh, else one failure of it is taken
// back; one of the address's is taken back either way.
const RedisScript releaseScript(R"lua(
local function uncount(key)
    if redis.call('EXISTS', key) == 1 and redis.call('HINCRBY', key, 'f', -1) <= 0 then
        redis.call('DEL', key)
    end
end
if ARGV[1] == 'forget' then redis.call('DEL', KEYS[1]) else uncount(KEYS[1]) end
uncount(KEYS[2])
return 0
)lua");

QList<QByteArray> keysOf(const QString& accountKey, const QString& addressKey) {
    return {"brevane:signin:account:" + accountKey.toUtf8(),
            "brevane:signin:address:" + addressKey.toUtf8()};
}

void appendPolicy(QList<QByteArray>& arguments, const AttemptPolicy& policy) {
    arguments << QByteArray::number(policy.freeAttempts) << QByteArray::number(policy.firstDelayMs)
              << QByteArray::number(policy.maxDelayMs) << QByteArray::number(policy.forgetAfterMs);
}

} // namespace

RedisSignInThrottle::RedisSignInThrottle(RedisClient& client, WallClock clock, double timeScale)
    : m_client(&client), m_clock(clock ? std::move(clock) : WallClock(wallMilliseconds)),
      m_accountPolicy(LoginThrottle::accountPolicy.scaled(timeScale)),
      m_addressPolicy(LoginThrottle::addressPolicy.scaled(timeScale)) {}

QCoro::Task<SignInThrottle::Wait> RedisSignInThrottle::admit(QString accountKey,
                                                             QString addressKey) {
    if (!m_client) throw RedisError("the Redis client was closed");
    QList<QByteArray> arguments{QByteArray::number(m_clock())};
    appendPolicy(arguments, m_accountPolicy);
    appendPolicy(arguments, m_addressPolicy);
    const qint64 wait = co_await admitScript.integer(*m_client, keysOf(accountKey, addressKey),
                                                     std::move(arguments));
    if (wait <= 0) co_return std::nullopt;
    co_return std::chrono::milliseconds(wait);
}

QCoro::Task<> RedisSignInThrottle::succeeded(QString accountKey, QString addressKey) {
    return release(std::move(accountKey), std::move(addressKey), "forget");
}

QCoro::Task<> RedisSignInThrottle::withdraw(QString accountKey, QString addressKey) {
    return release(std::move(accountKey), std::move(addressKey), "uncount");
}

QCoro::Task<> RedisSignInThrottle::release(QString accountKey, QString addressKey,
                                           QByteArray account) {
    if (!m_client) throw RedisError("the Redis client was closed");
    QList<QByteArray> arguments{account};
    co_await releaseScript.integer(*m_client, keysOf(accountKey, addressKey), std::move(arguments));
}
