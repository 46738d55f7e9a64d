/*
 * Encodes the messages between instances as small JSON objects and decodes them as they arrive on
 * the relay. Deliveries to a player go through PlayerPresence, and a player's frames go through
 * GameLease to the game's owner. Matchmaking calls pass to SharedMatchQueue unchanged. Payloads
 * from FrameRelay::received are checked field by field and handed to the handlers from
 * setHandlers, and anything malformed is dropped. Lease calls turn a RedisError into false, while
 * the queue's errors reach the caller.
 */
#include "broker/redis_realtime_cluster.h"

#include "broker/redis_client.h"
#include "broker/redis_error.h"

using Json = RtWire::Json;

namespace {
// The messages between instances: {"k": "d", "u": uid, "x": frame} delivers an encoded frame
// to the player; {"k": "f", "u": uid, "t", "g", "d"} is a frame of the player for the owner of
// its game.
QByteArray deliveryOf(const QString& uid, const QString& text) {
    Json message = Json::object();
    message["k"] = "d";
    message["u"] = uid.toStdString();
    message["x"] = text.toStdString();
    return QByteArray::fromStdString(message.dump());
}

QByteArray forwardingOf(const QString& uid, const RtWire::ClientEnvelope& envelope) {
    Json message = Json::object();
    message["k"] = "f";
    message["u"] = uid.toStdString();
    message["t"] = envelope.type;
    // "g" is written only when the envelope names a game; onReceived reads it back as an optional
    // member.
    if (envelope.game) message["g"] = *envelope.game;
    message["d"] = envelope.data;
    return QByteArray::fromStdString(message.dump());
}

// ownGame does not wait for this task, so a RedisError is caught here rather than left to escape.
// The claim's boolean result is not used.
QCoro::Task<> claimQuietly(GameLease& lease, QString gameId) {
    try {
        QCoro::Task<bool> claimed = lease.claim(std::move(gameId));
        co_await std::move(claimed);
    } catch (const RedisError&) {
        // Redis is away: the game stays here, and the lease is taken on its next renewal.
    }
}
} // namespace

// Each later member is built from an earlier one, the relay on the subscriber and the presence and
// lease on the relay, so these rely on the header's declaration order.
RedisRealtimeCluster::RedisRealtimeCluster(RedisClient& client, BrokerTiming timing,
                                           QObject* parent)
    : QObject(parent), m_subscriber(client.url()), m_relay(client, m_subscriber, timing),
      m_presence(client, m_relay), m_lease(client, m_relay, timing), m_queue(client) {
    connect(&m_relay, &FrameRelay::received, this, &RedisRealtimeCluster::onReceived);
}

void RedisRealtimeCluster::deliver(const QString& uid, const QString& text) {
    m_presence.sendTo(uid, deliveryOf(uid, text));
}

void RedisRealtimeCluster::ownGame(const QString& gameId) {
    claimQuietly(m_lease, gameId);
}

QCoro::Task<bool> RedisRealtimeCluster::forwardToOwner(QString gameId, QString uid,
                                                       RtWire::ClientEnvelope envelope) {
    try {
        QCoro::Task<bool> sent = m_lease.sendToOwner(gameId, forwardingOf(uid, envelope));
        co_return co_await std::move(sent);
    } catch (const RedisError&) {
        // A Redis failure is reported as false, the same result as a failed send, so callers need
        // no try.
        co_return false;
    }
}

QCoro::Task<bool> RedisRealtimeCluster::takeOverGame(QString gameId) {
    try {
        QCoro::Task<bool> taken = m_lease.takeOver(std::move(gameId));
        co_return co_await std::move(taken);
    } catch (const RedisError&) {
        co_return false;
    }
}

// Unlike the lease calls, RedisError from the queue is not caught here and reaches the caller.
QCoro::Task<std::optional<QString>> RedisRealtimeCluster::pairOrWait(MatchRequest request) {
    return m_queue.pairOrWait(std::move(request));
}

QCoro::Task<bool> RedisRealtimeCluster::withdraw(QString uid) {
    return m_queue.withdraw(std::move(uid));
}

void RedisRealtimeCluster::onReceived(const QByteArray& payload) {
    // With exceptions off the parse does not throw, and bytes that are not JSON give a value that
    // is no object, which is dropped on the next line.
    const Json message = Json::parse(payload.toStdString(), nullptr, false);
    if (!message.is_object()) return;
    const auto kind = RtWire::stringMember(message, "k");
    const auto uid = RtWire::stringMember(message, "u");
    if (!kind || !uid) return;
    const QString player = QString::fromStdString(*uid);
    // A delivery without a text "x", or with no deliver handler set, is dropped silently.
    if (*kind == "d") {
        if (const auto text = RtWire::stringMember(message, "x"); text && m_handlers.deliver)
            m_handlers.deliver(player, QString::fromStdString(*text));
        return;
    }
    const auto type = RtWire::stringMember(message, "t");
    // Only kind "f" with a known client type is dispatched; any other kind, or no handle handler,
    // drops the message.
    if (*kind != "f" || !type || !RtWire::isClientType(*type) || !m_handlers.handle) return;
    RtWire::ClientEnvelope envelope;
    envelope.type = *type;
    envelope.game = RtWire::stringMember(message, "g");
    // "d" is taken only when it is an object; otherwise the envelope keeps its default data.
    if (const auto data = message.find("d"); data != message.end() && data->is_object())
        envelope.data = *data;
    m_handlers.handle(player, std::move(envelope));
}
