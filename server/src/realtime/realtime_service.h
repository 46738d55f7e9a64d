#pragma once

#include "realtime/realtime_cluster.h"
#include "realtime/realtime_hub.h"
#include "realtime/store_realtime_backend.h"

#include <QHostAddress>
#include <memory>

class GameService;
class UpgradeSplittingServer;

// Realtime play on the service's port: "/ws" with its games and bot, over the service's own
// storage. The service listens through it. With the service's broker, play spans the instances
// that share it.
class RealtimeService : public QObject {
    Q_OBJECT
public:
    RealtimeService(GameService& service, RealtimeOptions options);
    ~RealtimeService() override;

    // Listens on `address`:`port` (0: a free port) for WebSockets and the service's HTTP
    // requests; yields the port, or 0 when it is taken.
    quint16 listen(const QHostAddress& address, quint16 port);
    const EnginePool& engine() const { return m_hub->engine(); }

private:
    GameService& m_service;
    StoreRealtimeBackend m_backend;
    // With the service's broker: what this instance shares with the others.
    std::unique_ptr<RealtimeCluster> m_cluster;
    std::unique_ptr<RealtimeHub> m_hub;
    UpgradeSplittingServer* m_listener;
};
