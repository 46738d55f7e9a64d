#include "realtime/realtime_hub.h"

#include "realtime/realtime_backend.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {
// Larger messages are refused by the socket before they are read; the frame limit (counted in
// UTF-16 units) is checked after that. Three bytes of UTF-8 per unit at most.
constexpr qint64 maxMessageBytes = RtWire::frameLimit * 3;
constexpr qint64 sweepIntervalMs = 1000;
constexpr qint64 statsIntervalMs = 1000;
constexpr qint64 rateErrorIntervalMs = 1000;
} // namespace

RealtimeHub::RealtimeHub(RealtimeBackend& backend, RealtimeOptions options, QObject* parent)
    : QObject(parent), m_backend(backend), m_options(std::move(options)),
      m_clock(m_options.clockScale),
      m_bot(m_clock, m_options,
            {.seats = [this] { return botSeats(); },
             .play =
                 [this](const QString& gameId, int ply, std::optional<std::string> uci) {
                     playBotMove(gameId, ply, std::move(uci));
                 }}) {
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
    auto envelope = RtWire::decode(text);
    if (!envelope || !RtWire::isClientType(envelope->type)) return;
    connection.inbox.push_back(std::move(*envelope));
    if (!connection.handling) {
        connection.handling = true;
        handleInbox(connectionId);
    }
}

RtConnection* RealtimeHub::connectionOf(quint64 connectionId) {
    const auto it = m_connections.find(connectionId);
    return it == m_connections.end() ? nullptr : it->second.get();
}

QCoro::Task<> RealtimeHub::handleInbox(quint64 connectionId) {
    const QPointer<RealtimeHub> self(this);
    for (;;) {
        RtConnection* connection = connectionOf(connectionId);
        if (!connection) co_return;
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

QCoro::Task<> RealtimeHub::dispatch(quint64 connectionId, RtWire::ClientEnvelope envelope) {
    RtConnection* connection = connectionOf(connectionId);
    if (!connection) co_return;
    // Each handler's task is made before it is awaited: GCC 12 mishandles the arguments of a
    // coroutine called inside co_await.
    const std::string& type = envelope.type;
    QCoro::Task<> handled;
    if (type == "hello") {
        handled = handleHello(connectionId, std::move(envelope.data));
        co_return co_await std::move(handled);
    }
    if (!connection->authenticated()) co_return sendError(*connection, "hello_first");
    const QString game = envelope.game ? QString::fromStdString(*envelope.game) : QString();
    if (type == "pong" || type == "sub" || type == "uns") co_return;
    if (type == "mmx") co_return handleCancelMatchmaking(*connection);
    if (type == "qc") co_return handleQuickChat(*connection, game, envelope.data);
    if (type == "mm")
        handled = handleMatchmaking(connectionId, std::move(envelope.data));
    else if (type == "mv")
        handled = handleMove(connectionId, game, std::move(envelope.data));
    else if (type == "res")
        handled = handleResume(connectionId, std::move(envelope.data));
    else
        handled = handleGameAction(connectionId, type, game); // rs, dro, dra, drd, abt
    co_await std::move(handled);
}

QCoro::Task<> RealtimeHub::handleHello(quint64 connectionId, Json data) {
    RtConnection* asked = connectionOf(connectionId);
    if (!asked || asked->authenticated()) co_return;
    const auto version = data.find("v");
    if (version == data.end() || !version->is_number_integer() ||
        version->get<qint64>() != RtWire::protocolVersion) {
        sendError(*asked, "bad_version");
        co_return close(*asked);
    }
    const auto token = data.find("tok");
    const QString text = token != data.end() && token->is_string()
                             ? QString::fromStdString(token->get<std::string>())
                             : QString();
    const QPointer<RealtimeHub> self(this);
    QFuture<RealtimeBackend::Identity> check = m_backend.verifyToken(text);
    const RealtimeBackend::Identity identity = co_await check;
    if (!self) co_return;
    RtConnection* found = connectionOf(connectionId);
    if (!found || found->closing) co_return;
    RtConnection& connection = *found;
    if (identity.status != RealtimeBackend::TokenStatus::valid) {
        sendError(connection, identity.status == RealtimeBackend::TokenStatus::expired
                                  ? "auth_expired"
                                  : "auth_invalid");
        co_return close(connection);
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
    if (!game.isEmpty() && !m_releasing)
        if (const auto held = m_held.find(game); held != m_held.end()) {
            held->second.back().frames.push_back({connection.id, *text});
            return;
        }
    deliver(connection.id, *text);
}

void RealtimeHub::deliver(quint64 connectionId, const QString& text) {
    RtConnection* connection = connectionOf(connectionId);
    if (!connection || connection->closing) return;
    connection->socket->sendTextMessage(text);
    if (connection->socket->bytesToWrite() > m_options.maxPendingOutputBytes) cutOff(*connection);
}

void RealtimeHub::holdGameFrames(const QString& gameId, QFuture<void> step,
                                 std::function<void()> first) {
    HeldSegment& segment = m_held[gameId].emplace_back();
    segment.id = m_nextSegment++;
    segment.first = std::move(first);
    releaseAfter(gameId, segment.id, std::move(step));
}

QCoro::Task<> RealtimeHub::releaseAfter(QString gameId, quint64 segment, QFuture<void> step) {
    const QPointer<RealtimeHub> self(this);
    bool succeeded = true;
    try {
        co_await step;
    } catch (...) {
        succeeded = false;
    }
    if (!self) co_return;
    const auto held = m_held.find(gameId);
    if (held == m_held.end()) co_return;
    for (HeldSegment& s : held->second)
        if (s.id == segment) {
            s.done = true;
            s.succeeded = succeeded;
        }
    // What is sent while releasing goes out at once, ahead of what later steps still hold.
    m_releasing = true;
    while (!held->second.empty() && held->second.front().done) {
        const HeldSegment front = std::move(held->second.front());
        held->second.pop_front();
        if (front.succeeded && front.first) front.first();
        for (const HeldFrame& frame : front.frames)
            deliver(frame.connectionId, frame.text);
    }
    m_releasing = false;
    if (held->second.empty()) m_held.erase(held);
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
