#include "game_service.h"
#include "realtime/realtime_service.h"
#include "server_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <algorithm>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevane-server"));

    QString error;
    const auto options = parseServerOptions(QCoreApplication::arguments(), error);
    QTextStream err(stderr);
    if (!options) {
        err << "brevane-server: " << error << "\n"
            << "usage: brevane-server [--port N] [--host A] [--data-dir D]\n"
               "                      [--clock-scale S] [--ping-ms N]\n"
               "                      [--engine PATH] [--bot-threads N]\n";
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
    realtimeOptions.engineLibrary = options->engine;
    realtimeOptions.botThreads =
        options->botThreads > 0 ? options->botThreads : std::max(1, QThread::idealThreadCount());
    if (options->pingMs > 0) {
        realtimeOptions.pingIntervalMs = options->pingMs;
        realtimeOptions.silenceLimitMs = options->pingMs * 12 / 5;
    }
    std::unique_ptr<GameService> service;
    std::unique_ptr<RealtimeService> realtime;
    try {
        service = std::make_unique<GameService>(dataDir);
        realtime = std::make_unique<RealtimeService>(*service, realtimeOptions);
    } catch (const std::exception& e) {
        err << "brevane-server: " << e.what() << "\n";
        return 1;
    }

    if (!realtime->engine().isAvailable())
        err << "brevane-server: the bot's engine did not load, so nobody is paired with the bot ("
            << realtime->engine().loadError() << ")\n"
            << Qt::flush;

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
