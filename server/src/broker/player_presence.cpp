#include "broker/player_presence.h"

#include "broker/frame_relay.h"
#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "broker/redis_script.h"

namespace {
const QByteArray presenceKey = "rt:presence";

// KEYS[1]: the presence hash. ARGV: the uid, this instance.
const RedisScript removeIfOurs(R"lua(
if redis.call('HGET', KEYS[1], ARGV[1]) == ARGV[2] then
    return redis.call('HDEL', KEYS[1], ARGV[1])
end
return 0
)lua");

// KEYS[1]: the presence hash. ARGV: the uid, the payload, the prefix of the instances' alive
// keys, the prefix of their channels.
const RedisScript publishToHolder(R"lua(
local holder = redis.call('HGET', KEYS[1], ARGV[1])
if not holder or redis.call('EXISTS', ARGV[3] .. holder) == 0 then return 0 end
return redis.call('PUBLISH', ARGV[4] .. holder, ARGV[2])
)lua");

QCoro::Task<> run(RedisClient& client, const RedisScript& script, QList<QByteArray> arguments) {
    try {
        QCoro::Task<qint64> ran = script.integer(client, {presenceKey}, std::move(arguments));
        co_await std::move(ran);
    } catch (const RedisError&) {
        // Redis is away: the frame is lost, as a frame to a dropped connection would be.
    }
}
} // namespace

PlayerPresence::PlayerPresence(RedisClient& client, FrameRelay& relay)
    : m_client(client), m_relay(relay) {}

void PlayerPresence::arrived(const QString& uid) {
    sendIgnoringFailure(m_client, {"HSET", presenceKey, uid.toUtf8(), m_relay.instanceId()});
}

void PlayerPresence::left(const QString& uid) {
    run(m_client, removeIfOurs, {uid.toUtf8(), m_relay.instanceId()});
}

void PlayerPresence::sendTo(const QString& uid, const QByteArray& payload) {
    run(m_client, publishToHolder,
        {uid.toUtf8(), payload, FrameRelay::aliveKey({}), FrameRelay::channelOf({})});
}
