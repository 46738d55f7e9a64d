/*
 * Starts the server. It parses the command line and prepares the data folder, then builds the game
 * and realtime services from the options. It checks the broker and the bot engine, then listens
 * and runs the event loop until a stop signal arrives. The exit code is 0 for help or version, 2
 * for a usage error, 1 for a setup failure and 3 when the port cannot be bound.
 */
#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "game_service.h"
#include "realtime/realtime_service.h"
#include "server_options.h"
#include "stop_signals.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <qcoro/qcorotask.h>
#include <sodium.h>

namespace {

// Why the broker cannot be used; empty when it answers.
QCoro::Task<QString> brokerProblem(RedisClient& broker) {
    // An error reply and a thrown RedisError both count as a problem; only a reply that is not an
    // error yields the empty string.
    try {
        const QList<QByteArray> ping{"PING"};
        const RedisReply reply = co_await broker.command(ping);
        if (reply.isError()) co_return QString::fromUtf8(reply.text);
    } catch (const RedisError& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevane-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BREVANE_SERVER_VERSION));

    const ServerCommandLine commandLine = parseServerCommandLine(QCoreApplication::arguments());
    QTextStream err(stderr);
    switch (commandLine.action) {
    case ServerCommandLine::Action::Help:
    case ServerCommandLine::Action::Version:
        QTextStream(stdout) << commandLine.text;
        return 0;
    case ServerCommandLine::Action::UsageError:
        err << "brevane-server: " << commandLine.text << "\n";
        return 2;
    case ServerCommandLine::Action::Run:
        break;
    }
    const ServerOptions& options = commandLine.options;
    // libsodium must be initialised before any of its functions are used, so this check comes
    // before any service is built.
    if (sodium_init() < 0) {
        err << "brevane-server: libsodium could not be initialised\n";
        return 1;
    }
    QString dataDir = options.dataDir;
    // An empty option falls back to the platform's per-application writable data location.
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!QDir().mkpath(dataDir)) {
        err << "brevane-server: cannot create the data folder " << dataDir << "\n";
        return 1;
    }
    // Restricts the folder to its owner for reading, writing and entering.
    QFile::setPermissions(dataDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    RealtimeOptions realtimeOptions;
    realtimeOptions.clockScale = options.clockScale;
    realtimeOptions.engineLibrary = options.engine;
    realtimeOptions.maxPendingOutputBytes = options.wsOutputLimitBytes;
    realtimeOptions.headTimeoutMs = options.headTimeoutMs;
    // Zero or a negative value means one bot thread per processor core, and at least one.
    realtimeOptions.botThreads =
        options.botThreads > 0 ? options.botThreads : std::max(1, QThread::idealThreadCount());
    // A positive lease enables the broker settings, with the same value in both fields.
    if (options.brokerLeaseMs > 0)
        realtimeOptions.broker = {options.brokerLeaseMs, options.brokerLeaseMs};
    if (options.pingMs > 0) {
        realtimeOptions.pingIntervalMs = options.pingMs;
        // The silence limit is 2.4 ping intervals: pings every 5000 ms give a limit of 12000 ms.
        realtimeOptions.silenceLimitMs = options.pingMs * 12 / 5;
    }
    GameServiceOptions serviceOptions;
    serviceOptions.database = options.database;
    serviceOptions.broker = options.broker;
    serviceOptions.limits = options.limits;
    serviceOptions.accessTtlSeconds = options.accessTtlSeconds;
    serviceOptions.throttleScale = options.throttleScale;
    serviceOptions.storeThreads = options.storeThreads;
    serviceOptions.statementDelay = std::chrono::milliseconds(options.storeDelayMs);
    serviceOptions.signingKeyFile = options.signingKeyFile;
    serviceOptions.releaseFile = options.releaseFile;
    serviceOptions.announcementsFile = options.announcementsFile;
    serviceOptions.trustedProxies = options.trustedProxies;
    // The optional values replace the service defaults only when they were given.
    if (options.refreshGraceMs) serviceOptions.refreshGraceMs = *options.refreshGraceMs;
    if (options.pruneIntervalMs) serviceOptions.pruneIntervalMs = *options.pruneIntervalMs;
    std::unique_ptr<GameService> service;
    std::unique_ptr<RealtimeService> realtime;
    // Either constructor may throw. The message is printed and startup ends with code 1.
    try {
        service = std::make_unique<GameService>(dataDir, serviceOptions);
        // The realtime service takes the game service by reference. Because it is declared after
        // the service, its unique_ptr is destroyed first when main returns.
        realtime = std::make_unique<RealtimeService>(*service, realtimeOptions);
    } catch (const std::exception& e) {
        err << "brevane-server: " << e.what() << "\n";
        return 1;
    }

    if (options.broker) {
        RedisClient probe(*options.broker);
        // waitFor completes the ping before listening, so a broker that cannot be reached stops
        // startup.
        const QString problem = QCoro::waitFor(brokerProblem(probe));
        if (!problem.isEmpty()) {
            err << "brevane-server: cannot use the broker: " << problem << "\n";
            return 1;
        }
    }
    // A missing engine is only reported; startup goes on without pairing anyone with the bot.
    if (!realtime->engine().isAvailable())
        err << "brevane-server: the bot's engine did not load, so nobody is paired with the bot ("
            << realtime->engine().loadError() << ")\n"
            << Qt::flush;

    // listen returns 0 when it could not bind. Otherwise it returns the port to print.
    const quint16 port = realtime->listen(options.address, options.port);
    if (port == 0) {
        err << "brevane-server: port " << options.port << " on " << options.address.toString()
            << " is taken by another program\n";
        return 3;
    }
    // Stop signals are hooked only after listening succeeded; exec then runs until they quit the
    // application.
    quitOnStopSignals();
    QTextStream(stdout) << "brevane-server listening on " << options.address.toString() << ":"
                        << port << "\n"
                        << Qt::flush;
    return QCoreApplication::exec();
}
