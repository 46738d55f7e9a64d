#pragma once

#include "broker/redis_url.h"
#include "limits/client_address.h"
#include "limits/service_limits.h"
#include "store/database_url.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

struct ServerOptions {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8765;
    QString dataDir;
    // Where the data is kept; none: the SQLite file in the data folder.
    std::optional<DatabaseUrl> database;
    // The Redis server through which instances sharing the database share what they count;
    // none: this instance counts alone.
    std::optional<RedisUrl> broker;
    // For tests: game clocks and timers run this much faster (0.01: a minute lasts 0.6 s),
    // and pings come every this many milliseconds (0: the usual 25 s).
    double clockScale = 1.0;
    qint64 pingMs = 0;
    // With a broker: how long a stopped instance's players and games stay its own; 0: default.
    qint64 brokerLeaseMs = 0;
    // For tests: the sign-in throttle's waits, and the time after which it forgets, this much
    // shorter.
    double throttleScale = 1.0;
    // For tests: the grace after a refresh credential's rotation (default 30 s) and how often
    // expired refresh credentials are dropped (default hourly).
    std::optional<qint64> refreshGraceMs;
    std::optional<qint64> pruneIntervalMs;
    // The bot's engine library; empty: looked for beside the program, in the installed library
    // folder and in the build tree.
    QString engine;
    // Searches the bot runs at once; 0: one per processor core.
    int botThreads = 0;
    // What one client may make the service spend (defaults in ServiceLimits).
    ServiceLimits limits;
    // Output a WebSocket may leave unread before it is cut off.
    qint64 wsOutputLimitBytes = 1024 * 1024;
    // A request head must be complete this long after it began (or the connection opened).
    qint64 headTimeoutMs = 10000;
    // Access tokens expire this many seconds after they are issued (tests shorten it).
    qint64 accessTtlSeconds = 15 * 60;
    // Database connections, each on its own thread, that the storage work runs on.
    int storeThreads = 2;
    // For tests: every statement of the service's store waits this long first, as on a slow disk.
    qint64 storeDelayMs = 0;
    // Files the services behind one address share; empty: see GameServiceOptions.
    QString signingKeyFile;
    QString releaseFile;
    QString announcementsFile;
    // Proxies in front of the service, believed when they name the client of a request.
    ProxyNetworks trustedProxies;
};

// What the command line asks for: run the service with its options, print the help or the
// version (`text`, to standard output), or stop on a usage error (`text`, to standard error).
struct ServerCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    ServerOptions options;
    QString text;
};

// Reads the program's arguments (the first is the program's name). A bad value keeps the
// service's own wording ("bad port: 70000").
ServerCommandLine parseServerCommandLine(const QStringList& arguments);
