#include "server_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <functional>
#include <limits>
#include <vector>

namespace {

// One option of the command line: how it is written and described, and how its value is taken
// into the options; `take` answers false for a value it refuses, reported as "`badValue`: value".
struct OptionRule {
    QCommandLineOption option;
    QString badValue;
    std::function<bool(const QString&, ServerOptions&)> take;
};

std::optional<qint64> integerIn(const QString& value, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < low || number > high) return std::nullopt;
    return number;
}

QCommandLineOption valued(const QStringList& names, const QString& description,
                          const QString& valueName) {
    return QCommandLineOption(names, description, valueName);
}

std::vector<OptionRule> optionRules() {
    constexpr qint64 maxMs = 1 << 30;
    std::vector<OptionRule> rules;
    rules.push_back({valued({QStringLiteral("port")},
                            QStringLiteral("Port to listen on, for REST and the realtime endpoint "
                                           "(default 8765; 0: a free port chosen by the system)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad port"), [](const QString& v, ServerOptions& o) {
                         const auto port = integerIn(v, 0, 65535);
                         if (port) o.port = static_cast<quint16>(*port);
                         return port.has_value();
                     }});
    rules.push_back(
        {valued({QStringLiteral("host"), QStringLiteral("address")},
                QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("A")),
         QStringLiteral("bad address"),
         [](const QString& v, ServerOptions& o) { return o.address.setAddress(v); }});
    rules.push_back({valued({QStringLiteral("data-dir")},
                            QStringLiteral("Folder of the database and the signing secret "
                                           "(default: the user's data folder for brevane-server)."),
                            QStringLiteral("D")),
                     QStringLiteral("bad data folder"), [](const QString& v, ServerOptions& o) {
                         o.dataDir = v;
                         return !v.isEmpty();
                     }});
    rules.push_back(
        {valued({QStringLiteral("engine")},
                QStringLiteral("The bot's engine library (default: looked for beside the program, "
                               "in the installed library folder and in the build tree)."),
                QStringLiteral("PATH")),
         QStringLiteral("bad engine path"), [](const QString& v, ServerOptions& o) {
             o.engine = v;
             return !v.isEmpty();
         }});
    rules.push_back({valued({QStringLiteral("bot-threads")},
                            QStringLiteral("Searches the bot runs at once (default: one per "
                                           "processor core)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad bot thread count"),
                     [](const QString& v, ServerOptions& o) {
                         const auto threads = integerIn(v, 1, 256);
                         if (threads) o.botThreads = static_cast<int>(*threads);
                         return threads.has_value();
                     }});
    rules.push_back(
        {valued({QStringLiteral("clock-scale")},
                QStringLiteral("For tests: game clocks and timers run this much faster, "
                               "0 < S <= 1 (default 1; 0.01: a minute lasts 0.6 s)."),
                QStringLiteral("S")),
         QStringLiteral("bad clock scale"), [](const QString& v, ServerOptions& o) {
             bool ok = false;
             const double scale = v.toDouble(&ok);
             if (!ok || scale <= 0 || scale > 1) return false;
             o.clockScale = scale;
             return true;
         }});
    rules.push_back({valued({QStringLiteral("ping-ms")},
                            QStringLiteral("For tests: milliseconds between realtime pings, at "
                                           "least 10 (default 25000)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad ping interval"), [](const QString& v, ServerOptions& o) {
                         const auto ms = integerIn(v, 10, std::numeric_limits<qint64>::max());
                         if (ms) o.pingMs = *ms;
                         return ms.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("refresh-grace-ms")},
                            QStringLiteral("For tests: milliseconds after a refresh credential's "
                                           "rotation in which its reuse is an overlap of requests, "
                                           "not theft (default 30000)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad refresh grace"), [](const QString& v, ServerOptions& o) {
                         o.refreshGraceMs = integerIn(v, 0, std::numeric_limits<qint64>::max());
                         return o.refreshGraceMs.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("prune-interval-ms")},
                            QStringLiteral("For tests: milliseconds between removals of expired "
                                           "refresh credentials (default: hourly)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad prune interval"), [](const QString& v, ServerOptions& o) {
                         o.pruneIntervalMs = integerIn(v, 10, maxMs);
                         return o.pruneIntervalMs.has_value();
                     }});
    return rules;
}

} // namespace

ServerCommandLine parseServerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Brevane's game service: sessions, ratings, history, matchmaking and live "
                       "games for the Brevane chess client, on one port."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const std::vector<OptionRule> rules = optionRules();
    for (const OptionRule& rule : rules)
        parser.addOption(rule.option);

    ServerCommandLine result;
    const auto usageError = [&](const QString& message) {
        result.action = ServerCommandLine::Action::UsageError;
        result.text = message + QStringLiteral("\nTry 'brevane-server --help' for the options.");
        return result;
    };
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    if (parser.isSet(help)) {
        result.action = ServerCommandLine::Action::Help;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ServerCommandLine::Action::Version;
        result.text = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion());
        return result;
    }
    for (const OptionRule& rule : rules) {
        if (!parser.isSet(rule.option)) continue;
        const QString value = parser.value(rule.option);
        if (!rule.take(value, result.options))
            return usageError(QStringLiteral("%1: %2").arg(rule.badValue, value));
    }
    return result;
}
