#include "server_options.h"

namespace {

// "N/SECONDS": N actions within any SECONDS (a fraction of a second allowed, for tests).
std::optional<SlidingWindowLimit::Rule> parseRule(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2) return std::nullopt;
    bool countOk = false;
    bool secondsOk = false;
    const int count = parts[0].toInt(&countOk);
    const double seconds = parts[1].toDouble(&secondsOk);
    if (!countOk || !secondsOk || count < 1 || !(seconds >= 0.001 && seconds <= 86400 * 7))
        return std::nullopt;
    return SlidingWindowLimit::Rule{count, std::chrono::milliseconds(qRound64(seconds * 1000))};
}

} // namespace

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
        } else if (name == "--signup-limit") {
            const auto rule = parseRule(value);
            if (!rule) {
                error = QStringLiteral("bad signup limit (N/SECONDS): %1").arg(value);
                return std::nullopt;
            }
            options.limits.signups = *rule;
        } else if (name == "--usage-limit") {
            const auto rule = parseRule(value);
            if (!rule) {
                error = QStringLiteral("bad usage event limit (N/SECONDS): %1").arg(value);
                return std::nullopt;
            }
            options.limits.usageEvents = *rule;
        } else if (name == "--offline-quota") {
            const QStringList parts = value.split(QLatin1Char('/'));
            bool dayOk = false;
            bool allOk = false;
            const int perDay = parts.size() == 2 ? parts[0].toInt(&dayOk) : 0;
            const int inAll = parts.size() == 2 ? parts[1].toInt(&allOk) : 0;
            if (!dayOk || !allOk || perDay < 1 || inAll < 1) {
                error = QStringLiteral("bad offline quota (PER_DAY/IN_ALL): %1").arg(value);
                return std::nullopt;
            }
            options.limits.offlineGamesPerDay = perDay;
            options.limits.offlineGamesInAll = inAll;
        } else if (name == "--hash-limit") {
            bool ok = false;
            options.limits.concurrentHashes = value.toInt(&ok);
            if (!ok || options.limits.concurrentHashes < 1) {
                error = QStringLiteral("bad hash limit: %1").arg(value);
                return std::nullopt;
            }
        } else if (name == "--ws-output-limit") {
            bool ok = false;
            options.wsOutputLimitBytes = value.toLongLong(&ok);
            if (!ok || options.wsOutputLimitBytes < 1024) {
                error = QStringLiteral("bad WebSocket output limit: %1").arg(value);
                return std::nullopt;
            }
        } else if (name == "--head-timeout-ms") {
            bool ok = false;
            options.headTimeoutMs = value.toLongLong(&ok);
            if (!ok || options.headTimeoutMs < 10) {
                error = QStringLiteral("bad head timeout: %1").arg(value);
                return std::nullopt;
            }
        } else {
            error = QStringLiteral("unknown option: %1").arg(name);
            return std::nullopt;
        }
    }
    return options;
}
