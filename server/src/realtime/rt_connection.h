#pragma once

#include "realtime/rt_wire.h"

#include <QString>
#include <QWebSocket>
#include <deque>
#include <memory>

// A leaky bucket: `capacity` actions at once, refilled at `perSecond`.
class RateBucket {
public:
    RateBucket(double capacity, double perSecond)
        : m_capacity(capacity), m_perSecond(perSecond), m_tokens(capacity) {}
    bool take(qint64 nowMs);

private:
    double m_capacity;
    double m_perSecond;
    double m_tokens;
    qint64 m_lastMs = 0;
};

// One WebSocket of a player on "/ws", and what the service tracks about it.
struct RtConnection {
    quint64 id = 0;
    std::unique_ptr<QWebSocket> socket;
    QString uid;            // empty until "hello" is accepted
    qint64 lastHeardMs = 0; // a connection silent for too long is closed
    qint64 lastPingMs = 0;
    qint64 pingSeq = 0;
    qint64 lastRateErrorMs = -1000000;
    RateBucket frames{40, 20};
    RateBucket chat{3, 0.5};
    bool closing = false;
    // Frames received and not handled yet: one is handled at a time, in order, also while an
    // earlier one waits for storage.
    std::deque<RtWire::ClientEnvelope> inbox;
    bool handling = false;

    bool authenticated() const { return !uid.isEmpty(); }
};
