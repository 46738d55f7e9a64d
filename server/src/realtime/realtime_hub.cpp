#include "realtime/realtime_hub.h"

#include "realtime/live_game_store.h"
#include "realtime/realtime_backend.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// Larger messages are refused by the socket before they are read; the frame limit (counted in
// UTF-16 units) is checked after that. Three bytes of UTF-8 per unit at most.
constexpr qint64 maxMessageBytes = RtWire::frameLimit * 3;
constexpr qint64 sweepIntervalMs = 1000;
constexpr qint64 statsIntervalMs = 1000;
constexpr qint64 rateErrorIntervalMs = 1000;
} // namespace

RealtimeHub::RealtimeHub(RealtimeBackend& backend, LiveGameStore& store, RealtimeOptions options,
                         QObject* parent)
    : QObject(parent), m_backend(backend), m_store(store), m_options(std::move(options)),
      m_engine(m_options.botThreads, m_options.engineLibrary) {
    m_clock.start();
    m_gamesPlayed = m_backend.gamesPlayed();

    m_sweepTimer.setInterval(static_cast<int>(
        std::min<qint64>(sweepIntervalMs, std::max<qint64>(10, m_options.pingIntervalMs / 2))));
    connect(&m_sweepTimer, &QTimer::timeout, this, &RealtimeHub::sweep);
    m_sweepTimer.start();

    m_gameTimer.setSingleShot(true);
    m_gameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_gameTimer, &QTimer::timeout, this, &RealtimeHub::onGameTimer);

    m_statsTimer.setSingleShot(true);
    connect(&m_statsTimer, &QTimer::timeout, this, &RealtimeHub::broadcastStats);

    if (!m_options.releaseFile.isEmpty()) {
        QFile release(m_options.releaseFile);
        if (release.open(QIODevice::ReadOnly)) m_releaseContent = release.readAll();
        // The folder too: a file replaced by a rename is no longer the watched one.
        m_releaseWatcher.addPath(QFileInfo(m_options.releaseFile).absolutePath());
        if (release.exists()) m_releaseWatcher.addPath(m_options.releaseFile);
        connect(&m_releaseWatcher, &QFileSystemWatcher::fileChanged, this,
                &RealtimeHub::onReleaseFileChanged);
        connect(&m_releaseWatcher, &QFileSystemWatcher::directoryChanged, this,
                &RealtimeHub::onReleaseFileChanged);
    }

    restoreGames();
}

RealtimeHub::~RealtimeHub() = default;

qint64 RealtimeHub::scaled(qint64 ms) const {
    return std::max<qint64>(1, static_cast<qint64>(static_cast<double>(ms) * m_options.clockScale));
}

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket) {
    if (!socket) return;
    if (socket->requestUrl().path() != QLatin1String("/ws")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket.release()->deleteLater();
        return;
    }
    auto connection = std::make_unique<RtConnection>();
    const quint64 id = m_nextConnectionId++;
    connection->id = id;
    connection->lastHeardMs = nowMs();
    connection->lastPingMs = nowMs();
    connection->socket = std::move(socket);
    QWebSocket* ws = connection->socket.get();
    ws->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    ws->setMaxAllowedIncomingFrameSize(maxMessageBytes);
    connect(ws, &QWebSocket::textMessageReceived, this,
            [this, id](const QString& text) { onText(id, text); });
    // Binary frames carry nothing of the protocol: they only count as activity and against the
    // rate limit.
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray&) {
        const auto it = m_connections.find(id);
        if (it == m_connections.end()) return;
        it->second->lastHeardMs = nowMs();
        it->second->frames.take(nowMs());
    });
    connect(ws, &QWebSocket::disconnected, this, [this, id] { onClosed(id); });
    m_connections.emplace(id, std::move(connection));
}

void RealtimeHub::removePlayer(const QString& uid) {
    if (m_queue.remove(uid)) markStatsChanged();
    if (LiveGame* game = gameOf(uid); game && !game->isOver()) {
        if (!game->checkTime(nowMs())) game->resign(*game->sideOf(uid), nowMs());
        finishGame(*game);
    }
    // Closing may end a connection at once: the list is copied first.
    const QList<quint64> ids = m_connectionsByUid.value(uid);
    for (const quint64 id : ids) {
        const auto it = m_connections.find(id);
        if (it == m_connections.end()) continue;
        sendError(*it->second, "auth_invalid");
        close(*it->second);
    }
}

void RealtimeHub::onText(quint64 connectionId, const QString& text) {
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end() || it->second->closing) return;
    RtConnection& connection = *it->second;
    const qint64 now = nowMs();
    connection.lastHeardMs = now;
    if (!connection.frames.take(now)) {
        if (now - connection.lastRateErrorMs >= rateErrorIntervalMs) {
            connection.lastRateErrorMs = now;
            sendError(connection, "rate_limited");
        }
        return;
    }
    const auto envelope = RtWire::decode(text);
    if (!envelope || !RtWire::isClientType(envelope->type)) return;
    dispatch(connection, *envelope);
}

void RealtimeHub::dispatch(RtConnection& connection, const RtWire::ClientEnvelope& envelope) {
    const std::string& type = envelope.type;
    if (type == "hello") return handleHello(connection, envelope.data);
    if (!connection.authenticated()) return sendError(connection, "hello_first");
    const QString game = envelope.game ? QString::fromStdString(*envelope.game) : QString();
    if (type == "pong" || type == "sub" || type == "uns") return;
    if (type == "mm") return handleMatchmaking(connection, envelope.data);
    if (type == "mmx") return handleCancelMatchmaking(connection);
    if (type == "mv") return handleMove(connection, game, envelope.data);
    if (type == "res") return handleResume(connection, envelope.data);
    if (type == "qc") return handleQuickChat(connection, game, envelope.data);
    handleGameAction(connection, type, game); // rs, dro, dra, drd, abt
}

void RealtimeHub::handleHello(RtConnection& connection, const Json& data) {
    if (connection.authenticated()) return;
    const auto version = data.find("v");
    if (version == data.end() || !version->is_number_integer() ||
        version->get<qint64>() != RtWire::protocolVersion) {
        sendError(connection, "bad_version");
        return close(connection);
    }
    const auto token = data.find("tok");
    const QString text = token != data.end() && token->is_string()
                             ? QString::fromStdString(token->get<std::string>())
                             : QString();
    const RealtimeBackend::Identity identity = m_backend.verifyToken(text);
    if (identity.status != RealtimeBackend::TokenStatus::valid) {
        sendError(connection, identity.status == RealtimeBackend::TokenStatus::expired
                                  ? "auth_expired"
                                  : "auth_invalid");
        return close(connection);
    }
    connection.uid = identity.uid;
    QList<quint64>& ids = m_connectionsByUid[connection.uid];
    const bool firstConnection = ids.isEmpty();
    ids.append(connection.id);

    Json welcome = Json::object();
    welcome["v"] = RtWire::protocolVersion;
    welcome["uid"] = connection.uid.toStdString();
    if (const LiveGame* game = gameOf(connection.uid)) {
        welcome["g"] = game->id().toStdString();
        // A player whose "mmf" was lost learns the game here, and needs its side with it.
        if (const auto side = game->sideOf(connection.uid))
            welcome["side"] = *side == chess::White ? "w" : "b";
    }
    send(connection, "welcome", welcome);
    if (!m_lastStats.is_null()) send(connection, "stats", m_lastStats);
    if (firstConnection) markStatsChanged();
}

void RealtimeHub::close(RtConnection& connection) {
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

void RealtimeHub::cutOff(RtConnection& connection) {
    // A closing handshake would only queue behind what the peer does not read.
    connection.closing = true;
    QMetaObject::invokeMethod(
        this,
        [socket = QPointer<QWebSocket>(connection.socket.get())] {
            if (socket) socket->abort();
        },
        Qt::QueuedConnection);
}

void RealtimeHub::onClosed(quint64 connectionId) {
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
    if (!ids->isEmpty()) return;
    m_connectionsByUid.erase(ids);
    // A player with no connection left cannot be paired any more.
    m_queue.remove(connection->uid);
    markStatsChanged();
}

void RealtimeHub::sweep() {
    const qint64 now = nowMs();
    std::vector<quint64> silent;
    for (auto& [id, connection] : m_connections) {
        if (connection->closing) continue;
        if (now - connection->lastHeardMs >= m_options.silenceLimitMs) {
            silent.push_back(id);
            continue;
        }
        if (connection->authenticated() &&
            now - connection->lastPingMs >= m_options.pingIntervalMs) {
            connection->lastPingMs = now;
            Json ping = Json::object();
            ping["seq"] = ++connection->pingSeq;
            send(*connection, "ping", ping);
        }
    }
    for (const quint64 id : silent)
        close(*m_connections.at(id));
}

void RealtimeHub::send(RtConnection& connection, std::string_view type, const Json& data,
                       const QString& game) {
    if (connection.closing) return;
    const auto text = RtWire::encode(type, data, game.toStdString());
    if (!text) return;
    connection.socket->sendTextMessage(*text);
    if (connection.socket->bytesToWrite() > m_options.maxPendingOutputBytes) cutOff(connection);
}

void RealtimeHub::sendToPlayer(const QString& uid, std::string_view type, const Json& data,
                               const QString& game) {
    if (RtConnection* connection = newestConnectionOf(uid)) send(*connection, type, data, game);
}

void RealtimeHub::sendError(RtConnection& connection, const char* code, const QString& game) {
    Json error = Json::object();
    error["c"] = code;
    send(connection, "err", error, game);
}

RtConnection* RealtimeHub::newestConnectionOf(const QString& uid) {
    const auto ids = m_connectionsByUid.constFind(uid);
    if (ids == m_connectionsByUid.cend()) return nullptr;
    for (auto id = ids->crbegin(); id != ids->crend(); ++id) {
        const auto it = m_connections.find(*id);
        if (it != m_connections.end() && !it->second->closing) return it->second.get();
    }
    return nullptr;
}

void RealtimeHub::markStatsChanged() {
    if (m_statsTimer.isActive()) return;
    const qint64 wait = std::max<qint64>(0, m_lastStatsMs + statsIntervalMs - nowMs());
    m_statsTimer.start(static_cast<int>(wait));
}

void RealtimeHub::broadcastStats() {
    Json stats = Json::object();
    stats["onl"] = m_connectionsByUid.size();
    stats["q"] = m_queue.size();
    stats["ag"] = liveGameCount();
    stats["tg"] = m_gamesPlayed;
    if (stats == m_lastStats) return;
    m_lastStats = stats;
    m_lastStatsMs = nowMs();
    for (auto& [id, connection] : m_connections)
        if (connection->authenticated()) send(*connection, "stats", stats);
}

void RealtimeHub::onReleaseFileChanged() {
    QFile release(m_options.releaseFile);
    if (!release.open(QIODevice::ReadOnly)) return;
    if (!m_releaseWatcher.files().contains(m_options.releaseFile))
        m_releaseWatcher.addPath(m_options.releaseFile);
    const QByteArray content = release.readAll();
    if (content == m_releaseContent) return;
    m_releaseContent = content;
    const Json release_ = Json::parse(content.begin(), content.end(), nullptr, false);
    // A release for one platform names it; one for several or for all names none, so that every
    // client asks "/version", which answers per platform.
    Json notice = Json::object();
    notice["plat"] = "";
    if (release_.is_object())
        if (const auto platforms = release_.find("platforms");
            platforms != release_.end() && platforms->is_array() && platforms->size() == 1 &&
            platforms->front().is_string())
            notice["plat"] = platforms->front();
    for (auto& [id, connection] : m_connections)
        if (connection->authenticated()) send(*connection, "ver", notice);
}
