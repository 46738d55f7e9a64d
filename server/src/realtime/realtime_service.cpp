/*
 * Sets up the listener that splits plain HTTP from WebSocket upgrades, an optional Redis cluster,
 * and the hub. It then routes account deletions and new sockets to the hub. listen attaches the
 * listener to the HTTP server only once it is bound.
 */
#include "realtime/realtime_service.h"

#include "broker/redis_realtime_cluster.h"
#include "game_service.h"
#include "realtime/upgrade_splitting_server.h"

RealtimeService::RealtimeService(GameService& service, RealtimeOptions options)
    : m_service(service), m_backend(service.storage(), service.accessTokens()),
      m_listener(new UpgradeSplittingServer(
          {RequestStreamGuard::Limits{}.maxHeadBytes, service.httpServer()->maxBodyBytes()},
          options.headTimeoutMs, this)) {
    // Any releaseFile set by the caller is replaced by the service's own.
    options.releaseFile = service.releaseFile();
    if (RedisClient* broker = service.broker())
        m_cluster = std::make_unique<RedisRealtimeCluster>(*broker, options.broker);
    m_hub = std::make_unique<RealtimeHub>(m_backend, std::move(options), m_cluster.get());
    // A deleted account's game ends while the account still exists, and its sockets close.
    connect(&service, &GameService::accountRemoving, m_hub.get(),
            [this](qint64 userId) { m_hub->removePlayer(QString::number(userId)); });
    QWebSocketServer* webSockets = &m_listener->webSockets();
    connect(webSockets, &QWebSocketServer::newConnection, m_hub.get(), [this, webSockets] {
        // One signal may stand for several queued sockets, so all of them are taken.
        while (webSockets->hasPendingConnections())
            m_hub->accept(std::unique_ptr<QWebSocket>(webSockets->nextPendingConnection()));
    });
}

RealtimeService::~RealtimeService() = default;

quint16 RealtimeService::listen(const QHostAddress& address, quint16 port) {
    // Returns 0 on failure, leaving the HTTP server unbound.
    if (!m_listener->listen(address, port)) return 0;
    m_service.httpServer()->bind(m_listener);
    return m_listener->serverPort();
}
