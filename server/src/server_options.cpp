#include "server_options.h"

std::optional<ServerOptions> parseServerOptions(const QStringList& arguments, QString& error) {
    ServerOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("missing value for %1").arg(name);
            return std::nullopt;
        }
        const QString value = arguments[++i];
        if (name == "--port") {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            if (!ok || port > 65535) {
                error = QStringLiteral("bad port: %1").arg(value);
                return std::nullopt;
            }
            options.port = static_cast<quint16>(port);
        } else if (name == "--host" || name == "--address") {
            if (!options.address.setAddress(value)) {
                error = QStringLiteral("bad address: %1").arg(value);
                return std::nullopt;
            }
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--clock-scale") {
            bool ok = false;
            options.clockScale = value.toDouble(&ok);
            if (!ok || options.clockScale <= 0 || options.clockScale > 1) {
                error = QStringLiteral("bad clock scale: %1").arg(value);
                return std::nullopt;
            }
        } else if (name == "--ping-ms") {
            bool ok = false;
            options.pingMs = value.toLongLong(&ok);
            if (!ok || options.pingMs < 10) {
                error = QStringLiteral("bad ping interval: %1").arg(value);
                return std::nullopt;
            }
        } else if (name == "--access-ttl") {
            bool ok = false;
            options.accessTtlSeconds = value.toLongLong(&ok);
            if (!ok || options.accessTtlSeconds < 1) {
                error = QStringLiteral("bad access token lifetime: %1").arg(value);
                return std::nullopt;
            }
        } else if (name == "--store-delay-ms") {
            bool ok = false;
            options.storeDelayMs = value.toLongLong(&ok);
            if (!ok || options.storeDelayMs < 0 || options.storeDelayMs > 10000) {
                error = QStringLiteral("bad store delay: %1").arg(value);
                return std::nullopt;
            }
        } else {
            error = QStringLiteral("unknown option: %1").arg(name);
            return std::nullopt;
        }
    }
    return options;
}
