#pragma once

#include "limits/service_limits.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

struct ServerOptions {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8765;
    QString dataDir;
    // For tests: game clocks and timers run this much faster (0.01: a minute lasts 0.6 s),
    // and pings come every this many milliseconds (0: the usual 25 s).
    double clockScale = 1.0;
    qint64 pingMs = 0;
    // What one client may make the service spend (defaults in ServiceLimits).
    ServiceLimits limits;
    // Output a WebSocket may leave unread before it is cut off.
    qint64 wsOutputLimitBytes = 1024 * 1024;
    // A request head must be complete this long after it began (or the connection opened).
    qint64 headTimeoutMs = 10000;
};

// Parses "--port N" (0: a free port chosen by the system), "--host A" (also spelled "--address A"),
// "--data-dir D", "--clock-scale S", "--ping-ms N", and the limits: "--signup-limit N/SECONDS",
// "--usage-limit N/SECONDS", "--offline-quota PER_DAY/IN_ALL", "--hash-limit N",
// "--ws-output-limit BYTES" and "--head-timeout-ms N". Yields nothing and fills `error` when
// the arguments are not of that form.
std::optional<ServerOptions> parseServerOptions(const QStringList& arguments, QString& error);
