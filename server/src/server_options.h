#pragma once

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
    // Lifetime of the access tokens the service issues (tests shorten it to renew often).
    qint64 accessTtlSeconds = 15 * 60;
    // For tests: every statement of the service's store waits this long first, as on a slow disk.
    qint64 storeDelayMs = 0;
};

// Parses "--port N" (0: a free port chosen by the system), "--host A" (also spelled "--address A"),
// "--data-dir D", "--clock-scale S", "--ping-ms N", "--access-ttl SECONDS" and
// "--store-delay-ms N". Yields nothing and fills `error` when the arguments are not of that form.
std::optional<ServerOptions> parseServerOptions(const QStringList& arguments, QString& error);
