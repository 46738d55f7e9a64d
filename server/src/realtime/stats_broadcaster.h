#pragma once

#include "realtime/rt_wire.h"

#include <QObject>
#include <QTimer>
#include <functional>

class ConnectionRegistry;
class RealtimeClock;

// The service's statistics ("stats": players online, waiting, in live games, games played),
// sent to every introduced connection when they change, at most once a second, and to each new
// connection after its welcome.
class StatsBroadcaster : public QObject {
    Q_OBJECT
public:
    using Json = RtWire::Json;
    struct Counts {
        qint64 queued = 0;
        qint64 liveGames = 0;
        qint64 gamesPlayed = 0;
    };

    // `count` tells what is not kept by the connections.
    StatsBroadcaster(ConnectionRegistry& connections, const RealtimeClock& clock,
                     std::function<Counts()> count, QObject* parent = nullptr);

    void markChanged();
    // For a connection just introduced: the statistics last sent; `firstOfPlayer` when it brings
    // the player online.
    void greet(quint64 connectionId, bool firstOfPlayer);

private:
    void broadcast();

    ConnectionRegistry& m_connections;
    const RealtimeClock& m_clock;
    std::function<Counts()> m_count;
    QTimer m_timer;
    qint64 m_lastMs = -1000000;
    Json m_last;
};
