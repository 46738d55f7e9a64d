#pragma once

#include "realtime/rt_connection.h"
#include "realtime/rt_wire.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class RealtimeBackend;
class RealtimeClock;
class RealtimeCluster;
struct RealtimeOptions;

// Who is connected to "/ws", and as whom: the WebSockets by connection id and by player, their
// introduction ("hello" with an access token), keep-alive pings, the closing of silent
// connections and of those that read too slowly, the rate limit on received frames, and sending
// to a connection, to a player's newest connection or to everyone introduced. The other frames
// of an introduced connection are handed on one at a time, in the order received. With a
// cluster, the instances share who is connected where, and a player connected to another
// instance is reached there, also through a stand-in connection id.
class ConnectionRegistry : public QObject {
    Q_OBJECT
public:
    using Json = RtWire::Json;
    struct Hooks {
        // Handles a frame of an introduced connection; the connection's next frame waits for it.
        std::function<QCoro::Task<>(quint64 connectionId, QString uid,
                                    RtWire::ClientEnvelope envelope)>
            handle;
        // Adds to the "welcome" of `uid` the game the player is in, if any.
        std::function<void(const QString& uid, Json& welcome)> welcome;
        // Runs after the welcome; `first` when the player had no other connection.
        std::function<void(quint64 connectionId, bool first)> introduced;
        // The player's last connection has closed.
        std::function<void(const QString& uid)> left;
    };

    // `cluster` (may be null) outlives the registry.
    ConnectionRegistry(RealtimeBackend& backend, const RealtimeClock& clock,
                       const RealtimeOptions& options, RealtimeCluster* cluster, Hooks hooks,
                       QObject* parent = nullptr);
    ~ConnectionRegistry() override;

    // Takes a new WebSocket; only the path "/ws" is served.
    void accept(std::unique_ptr<QWebSocket> socket);
    // Sends each connection of `uid` the error `code` and closes it.
    void turnAway(const QString& uid, const char* code);

    // Whether the connection is there and not closing.
    bool isOpen(quint64 connectionId) const;
    // The player's newest connection that is not closing.
    std::optional<quint64> newestConnectionOf(const QString& uid) const;
    // Where frames for the player go: its newest connection here, else, with a cluster, its
    // stand-in.
    std::optional<quint64> addressOf(const QString& uid);
    // A connection id for a player connected to another instance, whose frames this instance
    // handles: what is sent to it reaches the player's newest connection, here or there.
    quint64 standInFor(const QString& uid);
    // An encoded frame from another instance, for the player's newest connection here.
    void deliverHere(const QString& uid, const QString& text);
    // How many players have a connection.
    int playerCount() const { return static_cast<int>(m_connectionsByUid.size()); }
    // Takes one quick-chat message from the connection's allowance; false when it has none left.
    bool allowChat(quint64 connectionId);

    // Frames to a connection that is open, else nowhere.
    void send(quint64 connectionId, std::string_view type, const Json& data,
              const QString& game = {});
    void sendError(quint64 connectionId, const char* code);
    // A frame already encoded.
    void sendText(quint64 connectionId, const QString& text);
    // To the player's newest connection, if any.
    void sendToPlayer(const QString& uid, std::string_view type, const Json& data,
                      const QString& game = {});
    // To every introduced connection.
    void broadcast(std::string_view type, const Json& data);

private:
    void onText(quint64 connectionId, const QString& text);
    void onClosed(quint64 connectionId);
    void close(RtConnection& connection);
    // Cuts a connection off at once (from the event loop, as callers may still hold it).
    void cutOff(RtConnection& connection);
    // Handles the connection's received frames one after the other. What waits takes the
    // connection's id: after a wait the connection may be gone.
    QCoro::Task<> handleInbox(quint64 connectionId);
    QCoro::Task<> dispatch(quint64 connectionId, RtWire::ClientEnvelope envelope);
    QCoro::Task<> handleHello(quint64 connectionId, Json data);
    RtConnection* connectionOf(quint64 connectionId) const;
    void send(RtConnection& connection, std::string_view type, const Json& data,
              const QString& game = {});
    void sweep();

    RealtimeBackend& m_backend;
    const RealtimeClock& m_clock;
    RealtimeCluster* m_cluster;
    qint64 m_pingIntervalMs;
    qint64 m_silenceLimitMs;
    qint64 m_maxPendingOutputBytes;
    Hooks m_hooks;

    std::map<quint64, std::unique_ptr<RtConnection>> m_connections;
    QHash<QString, QList<quint64>> m_connectionsByUid; // oldest first
    quint64 m_nextConnectionId = 1;
    QHash<QString, quint64> m_standInByUid;
    QHash<quint64, QString> m_standIns; // the player of each stand-in id
    QTimer m_sweepTimer;
};
