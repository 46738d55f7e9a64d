#include "game_service.h"
#include "realtime/realtime_service.h"
#include "server_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevane-server"));

    QString error;
    const auto options = parseServerOptions(QCoreApplication::arguments(), error);
    QTextStream err(stderr);
    if (!options) {
        err << "brevane-server: " << error << "\n"
            << "usage: brevane-server [--port N] [--host A] [--data-dir D]\n"
               "                      [--clock-scale S] [--ping-ms N] [--access-ttl SECONDS]\n"
               "                      [--store-delay-ms N]\n";
        return 2;
    }
    QString dataDir = options->dataDir;
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!QDir().mkpath(dataDir)) {
        err << "brevane-server: cannot create the data folder " << dataDir << "\n";
        return 1;
    }
    QFile::setPermissions(dataDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    RealtimeOptions realtimeOptions;
    realtimeOptions.clockScale = options->clockScale;
    if (options->pingMs > 0) {
        realtimeOptions.pingIntervalMs = options->pingMs;
        realtimeOptions.silenceLimitMs = options->pingMs * 12 / 5;
    }
    std::unique_ptr<GameService> service;
    std::unique_ptr<RealtimeService> realtime;
    try {
        service = std::make_unique<GameService>(dataDir, options->accessTtlSeconds);
        service->database().setStatementDelay(std::chrono::milliseconds(options->storeDelayMs));
        realtime = std::make_unique<RealtimeService>(*service, realtimeOptions);
    } catch (const std::exception& e) {
        err << "brevane-server: " << e.what() << "\n";
        return 1;
    }

    const quint16 port = realtime->listen(options->address, options->port);
    if (port == 0) {
        err << "brevane-server: port " << options->port << " on " << options->address.toString()
            << " is taken by another program\n";
        return 3;
    }
    QTextStream(stdout) << "brevane-server listening on " << options->address.toString() << ":"
                        << port << "\n"
                        << Qt::flush;
    return QCoreApplication::exec();
}
