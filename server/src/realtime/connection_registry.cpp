#include "realtime/connection_registry.h"

#include "realtime/realtime_backend.h"
#include "realtime/realtime_clock.h"
#include "realtime/realtime_cluster.h"
#include "realtime/realtime_options.h"

#include <QPointer>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {
// Larger messages are refused by the socket before they are read; the frame limit (counted in
// UTF-16 units) is checked after that. Three bytes of UTF-8 per unit at most.
constexpr qint64 maxMessageBytes = RtWire::frameLimit * 3;
constexpr qint64 sweepIntervalMs = 1000;
// However many frames are dropped, a connection gets at most one "rate_limited" error per second.
constexpr qint64 rateErrorIntervalMs = 1000;
// Stand-in ids are far above those of real connections.
constexpr quint64 firstStandInId = quint64(1) << 62;
} // namespace

ConnectionRegistry::ConnectionRegistry(RealtimeBackend& backend, const RealtimeClock& clock,
                                       const RealtimeOptions& options, RealtimeCluster* cluster,
                                       Hooks hooks, QObject* parent)
    : QObject(parent), m_backend(backend), m_clock(clock), m_cluster(cluster),
      m_pingIntervalMs(options.pingIntervalMs), m_silenceLimitMs(options.silenceLimitMs),
      m_maxPendingOutputBytes(options.maxPendingOutputBytes), m_hooks(std::move(hooks)) {
    // The sweep runs every half ping interval, no more often than every 10 ms and no less often
    // than every second: a ping interval of 30 000 gives 1000, 800 gives 400, 10 gives 10.
    m_sweepTimer.setInterval(static_cast<int>(
        std::min<qint64>(sweepIntervalMs, std::max<qint64>(10, m_pingIntervalMs / 2))));
    connect(&m_sweepTimer, &QTimer::timeout, this, &ConnectionRegistry::sweep);
    m_sweepTimer.start();
}

ConnectionRegistry::~ConnectionRegistry() {
    // The sockets go with the registry, and what they report on the way reaches nobody.
    for (auto& [id, connection] : m_connections)
        connection->socket->disconnect(this);
}

void ConnectionRegistry::accept(std::unique_ptr<QWebSocket> socket) {
    if (!socket) return;
    // A socket on any other path is closed with a policy-violation code and never enters the map;
    // release hands it from the unique_ptr to deleteLater, so the event loop deletes it.
    if (socket->requestUrl().path() != QLatin1String("/ws")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket.release()->deleteLater();
        return;
    }
    auto connection = std::make_unique<RtConnection>();
    // Ids only rise, so a callback still holding the id of a closed connection finds nothing
    // rather than another connection.
    const quint64 id = m_nextConnectionId++;
    connection->id = id;
    // Both times start now, so a new connection has the whole silence limit to say "hello" and is
    // not pinged at once.
    connection->lastHeardMs = m_clock.nowMs();
    connection->lastPingMs = m_clock.nowMs();
    connection->socket = std::move(socket);
    QWebSocket* ws = connection->socket.get();
    ws->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    ws->setMaxAllowedIncomingFrameSize(maxMessageBytes);
    // Each handler captures the id, not the connection, and looks it up again, so a signal
    // arriving after onClosed finds nothing and returns.
    connect(ws, &QWebSocket::textMessageReceived, this,
            [this, id](const QString& text) { onText(id, text); });
    // Binary frames carry nothing of the protocol: they only count as activity and against the
    // rate limit.
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray&) {
        RtConnection* connection = connectionOf(id);
        if (!connection) return;
        connection->lastHeardMs = m_clock.nowMs();
        connection->frames.take(m_clock.nowMs());
    });
    connect(ws, &QWebSocket::disconnected, this, [this, id] { onClosed(id); });
    m_connections.emplace(id, std::move(connection));
}

void ConnectionRegistry::turnAway(const QString& uid, const char* code) {
    // Closing may end a connection at once: the list is copied first.
    const QList<quint64> ids = m_connectionsByUid.value(uid);
    for (const quint64 id : ids) {
        RtConnection* connection = connectionOf(id);
        if (!connection) continue;
        // The error goes out before close, because send skips a connection that is already marked
        // closing.
        sendError(id, code);
        close(*connection);
    }
}

bool ConnectionRegistry::isOpen(quint64 connectionId) const {
    if (m_standIns.contains(connectionId)) return true;
    const RtConnection* connection = connectionOf(connectionId);
    return connection && !connection->closing;
}

std::optional<quint64> ConnectionRegistry::addressOf(const QString& uid) {
    if (const auto local = newestConnectionOf(uid)) return local;
    if (!m_cluster) return std::nullopt;
    return standInFor(uid);
}

quint64 ConnectionRegistry::standInFor(const QString& uid) {
    const auto known = m_standInByUid.constFind(uid);
    if (known != m_standInByUid.cend()) return *known;
    const quint64 id = firstStandInId + static_cast<quint64>(m_standIns.size());
    m_standInByUid.insert(uid, id);
    m_standIns.insert(id, uid);
    return id;
}

void ConnectionRegistry::deliverHere(const QString& uid, const QString& text) {
    // Text from another instance goes only to a local open connection; with none, it is dropped.
    if (const auto connectionId = newestConnectionOf(uid)) sendText(*connectionId, text);
}

std::optional<quint64> ConnectionRegistry::newestConnectionOf(const QString& uid) const {
    const auto ids = m_connectionsByUid.constFind(uid);
    if (ids == m_connectionsByUid.cend()) return std::nullopt;
    // The list is oldest first, so walking it backwards picks the newest connection that is not
    // closing.
    for (auto id = ids->crbegin(); id != ids->crend(); ++id)
        if (isOpen(*id)) return *id;
    return std::nullopt;
}

bool ConnectionRegistry::allowChat(quint64 connectionId) {
    // The instance holding the player's connection has counted its messages.
    if (m_standIns.contains(connectionId)) return true;
    RtConnection* connection = connectionOf(connectionId);
    // An unknown id gets false too; take also returns false once the chat allowance is used up.
    return connection && connection->chat.take(m_clock.nowMs());
}

void ConnectionRegistry::onText(quint64 connectionId, const QString& text) {
    RtConnection* found = connectionOf(connectionId);
    // Frames still arriving on a closing connection are ignored.
    if (!found || found->closing) return;
    RtConnection& connection = *found;
    const qint64 now = m_clock.nowMs();
    connection.lastHeardMs = now;
    // A frame over the limit still counts as activity, because lastHeardMs is set first, but it is
    // dropped. With drops at 0, 400 and 1100 ms, errors go out at 0 and 1100.
    if (!connection.frames.take(now)) {
        if (now - connection.lastRateErrorMs >= rateErrorIntervalMs) {
            connection.lastRateErrorMs = now;
            sendError(connectionId, "rate_limited");
        }
        return;
    }
    auto envelope = RtWire::decode(text);
    // Frames that do not decode, or whose type is not a client type, are dropped without an
    // answer.
    if (!envelope || !RtWire::isClientType(envelope->type)) return;
    connection.inbox.push_back(std::move(*envelope));
    // Only one loop runs per connection: a frame arriving while a handler waits just joins the
    // inbox, and the running loop picks it up.
    if (!connection.handling) {
        connection.handling = true;
        handleInbox(connectionId);
    }
}

RtConnection* ConnectionRegistry::connectionOf(quint64 connectionId) const {
    const auto it = m_connections.find(connectionId);
    return it == m_connections.end() ? nullptr : it->second.get();
}

QCoro::Task<> ConnectionRegistry::handleInbox(quint64 connectionId) {
    // The QPointer shows whether the registry was destroyed while a handler was suspended; after
    // that no member may be touched.
    const QPointer<ConnectionRegistry> self(this);
    for (;;) {
        // The connection is looked up again on each round because the awaited handler may have
        // closed it.
        RtConnection* connection = connectionOf(connectionId);
        if (!connection) co_return;
        // handling is reset before leaving, so the next onText starts a new loop; frames left in a
        // closing connection's inbox are never handled.
        if (connection->inbox.empty() || connection->closing) {
            connection->handling = false;
            co_return;
        }
        RtWire::ClientEnvelope envelope = std::move(connection->inbox.front());
        connection->inbox.pop_front();
        try {
            QCoro::Task<> handled = dispatch(connectionId, std::move(envelope));
            co_await std::move(handled);
        } catch (const std::exception&) {
            // Storage failed: the frame goes unanswered, as if lost; the next one is handled.
        }
        if (!self) co_return;
    }
}

QCoro::Task<> ConnectionRegistry::dispatch(quint64 connectionId, RtWire::ClientEnvelope envelope) {
    const RtConnection* connection = connectionOf(connectionId);
    if (!connection) co_return;
    // Each handler's task is made before it is awaited: GCC 12 mishandles the arguments of a
    // coroutine called inside co_await.
    QCoro::Task<> handled;
    // "hello" is the only type handled before introduction; any other frame from a connection
    // without a player gets "hello_first".
    if (envelope.type == "hello") {
        handled = handleHello(connectionId, std::move(envelope.data));
        co_return co_await std::move(handled);
    }
    if (!connection->authenticated()) co_return sendError(connectionId, "hello_first");
    handled = m_hooks.handle(connectionId, connection->uid, std::move(envelope));
    co_await std::move(handled);
}

QCoro::Task<> ConnectionRegistry::handleHello(quint64 connectionId, Json data) {
    RtConnection* asked = connectionOf(connectionId);
    // A second "hello" on an introduced connection is ignored.
    if (!asked || asked->authenticated()) co_return;
    const auto version = data.find("v");
    // "v" must be an integer equal to the protocol version; a missing, string or fractional value
    // is refused in the same way and the connection closed.
    if (version == data.end() || !version->is_number_integer() ||
        version->get<qint64>() != RtWire::protocolVersion) {
        sendError(connectionId, "bad_version");
        co_return close(*asked);
    }
    const auto token = data.find("tok");
    // A missing or non-string token becomes an empty string, which is still passed to verifyToken.
    const QString text = token != data.end() && token->is_string()
                             ? QString::fromStdString(token->get<std::string>())
                             : QString();
    const QPointer<ConnectionRegistry> self(this);
    QFuture<RealtimeBackend::Identity> check = m_backend.verifyToken(text);
    const RealtimeBackend::Identity identity = co_await check;
    // After the token check, the registry or the connection may be gone, or the connection may be
    // closing; in each case no welcome is sent.
    if (!self) co_return;
    RtConnection* found = connectionOf(connectionId);
    if (!found || found->closing) co_return;
    RtConnection& connection = *found;
    if (identity.status != RealtimeBackend::TokenStatus::valid) {
        sendError(connectionId, identity.status == RealtimeBackend::TokenStatus::expired
                                    ? "auth_expired"
                                    : "auth_invalid");
        co_return close(connection);
    }
    connection.uid = identity.uid;
    // A connection is listed under its player only here, so connections that never introduced
    // themselves are absent from m_connectionsByUid, and onClosed returns early for them.
    QList<quint64>& ids = m_connectionsByUid[connection.uid];
    const bool firstConnection = ids.isEmpty();
    ids.append(connection.id);
    // The cluster hears of the player on every successful "hello", not only the first.
    if (m_cluster) m_cluster->playerArrived(connection.uid);

    Json welcome = Json::object();
    welcome["v"] = RtWire::protocolVersion;
    welcome["uid"] = connection.uid.toStdString();
    // The welcome hook may add the player's game before the welcome is sent; the introduced hook
    // runs after the send, so what it sends follows the welcome.
    m_hooks.welcome(connection.uid, welcome);
    send(connection, "welcome", welcome);
    m_hooks.introduced(connectionId, firstConnection);
}

void ConnectionRegistry::close(RtConnection& connection) {
    // closing is set first so later sends and a second close do nothing; the 5-second timer holds
    // only a QPointer, which is null once the socket is deleted.
    if (connection.closing) return;
    connection.closing = true;
    // close() may report the disconnection at once, which ends `connection`.
    QPointer<QWebSocket> socket(connection.socket.get());
    socket->close();
    // A peer that never answers the closing handshake is cut off.
    QTimer::singleShot(5000, this, [socket] {
        if (socket) socket->abort();
    });
}

void ConnectionRegistry::cutOff(RtConnection& connection) {
    // A closing handshake would only queue behind what the peer does not read.
    connection.closing = true;
    // The abort is queued because callers may still be inside a send or holding the connection;
    // closing, set above, already stops further sends.
    QMetaObject::invokeMethod(
        this,
        [socket = QPointer<QWebSocket>(connection.socket.get())] {
            if (socket) socket->abort();
        },
        Qt::QueuedConnection);
}

void ConnectionRegistry::onClosed(quint64 connectionId) {
    // The entry is moved out and erased before any hook runs, so the hooks no longer find this
    // connection.
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end()) return;
    std::unique_ptr<RtConnection> connection = std::move(it->second);
    m_connections.erase(it);
    // The socket is still inside its own signal.
    connection->socket.release()->deleteLater();
    if (!connection->authenticated()) return;
    const auto ids = m_connectionsByUid.find(connection->uid);
    if (ids == m_connectionsByUid.end()) return;
    ids->removeAll(connectionId);
    // Only the player's last connection leaving triggers playerLeft and the left hook.
    if (!ids->isEmpty()) return;
    m_connectionsByUid.erase(ids);
    if (m_cluster) m_cluster->playerLeft(connection->uid);
    m_hooks.left(connection->uid);
}

void ConnectionRegistry::sweep() {
    const qint64 now = m_clock.nowMs();
    // Silent ids are gathered and closed after the loop, since close may report the disconnection
    // at once and remove entries from the map being walked.
    std::vector<quint64> silent;
    for (auto& [id, connection] : m_connections) {
        if (connection->closing) continue;
        // A connection past the silence limit is closed rather than pinged; one that never
        // introduced itself is never pinged, so it is closed once the limit passes without a frame
        // from it.
        if (now - connection->lastHeardMs >= m_silenceLimitMs) {
            silent.push_back(id);
            continue;
        }
        if (connection->authenticated() && now - connection->lastPingMs >= m_pingIntervalMs) {
            connection->lastPingMs = now;
            Json ping = Json::object();
            // pingSeq rises by one per ping, so the first ping a connection gets carries 1.
            ping["seq"] = ++connection->pingSeq;
            send(*connection, "ping", ping);
        }
    }
    for (const quint64 id : silent)
        close(*m_connections.at(id));
}

void ConnectionRegistry::send(quint64 connectionId, std::string_view type, const Json& data,
                              const QString& game) {
    if (RtConnection* connection = connectionOf(connectionId))
        return send(*connection, type, data, game);
    if (!m_standIns.contains(connectionId)) return;
    if (const auto text = RtWire::encode(type, data, game.toStdString()))
        sendText(connectionId, *text);
}

void ConnectionRegistry::send(RtConnection& connection, std::string_view type, const Json& data,
                              const QString& game) {
    if (connection.closing) return;
    if (const auto text = RtWire::encode(type, data, game.toStdString()))
        sendText(connection.id, *text);
}

void ConnectionRegistry::sendError(quint64 connectionId, const char* code) {
    Json error = Json::object();
    error["c"] = code;
    send(connectionId, "err", error);
}

void ConnectionRegistry::sendText(quint64 connectionId, const QString& text) {
    if (const auto standIn = m_standIns.constFind(connectionId); standIn != m_standIns.cend()) {
        const QString& uid = *standIn;
        if (const auto local = newestConnectionOf(uid)) return sendText(*local, text);
        return m_cluster->deliver(uid, text);
    }
    RtConnection* connection = connectionOf(connectionId);
    if (!connection || connection->closing) return;
    connection->socket->sendTextMessage(text);
    // The check comes after the write: the frame that pushes the pending bytes past the limit is
    // still queued, then the connection is cut off.
    if (connection->socket->bytesToWrite() > m_maxPendingOutputBytes) cutOff(*connection);
}

void ConnectionRegistry::sendToPlayer(const QString& uid, std::string_view type, const Json& data,
                                      const QString& game) {
    if (const auto connectionId = addressOf(uid)) send(*connectionId, type, data, game);
}

void ConnectionRegistry::broadcast(std::string_view type, const Json& data) {
    // Connections without a player are skipped here, and closing ones inside send.
    for (auto& [id, connection] : m_connections)
        if (connection->authenticated()) send(*connection, type, data);
}
