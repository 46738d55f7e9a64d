#pragma once

#include "broker/broker_timing.h"

#include <QString>
#include <QtGlobal>

// Delays of the realtime service; the defaults are the service's own values. `clockScale`
// shrinks every game timer (clocks, increments, the first-move limit, the wait before "any"
// takes the bot, the bot's pause) so that tests can play quick games.
struct RealtimeOptions {
    double clockScale = 1.0;
    qint64 pingIntervalMs = 25000;
    qint64 silenceLimitMs = 60000;
    qint64 anyWaitMs = 4000;         // "any" waits this long for a person before the bot plays
    qint64 endedGameKeepMs = 120000; // a finished game still answers "res" this long
    int botThreads = 2;
    QString engineLibrary; // the bot's engine; empty: found by EnginePool::searchPaths()
    // Output a connection may leave unread: a peer that lets more pile up is cut off.
    qint64 maxPendingOutputBytes = 1024 * 1024;
    // For the listener in front of HTTP and WebSockets: a request head must be complete this
    // long after it began (or after the connection opened).
    qint64 headTimeoutMs = 10000;
    QString releaseFile; // watched; a change is announced with "ver"
    BrokerTiming broker; // with a Redis server shared by several instances
};
