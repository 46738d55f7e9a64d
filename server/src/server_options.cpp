/*
 * Reads the service's command line into ServerOptions. Each option is a rule pairing its Qt
 * definition with a taker that checks the value and writes it into the options; the same list
 * feeds the parser, the help text and the value pass. parseServerCommandLine parses, answers help
 * or version first, then takes the given options one by one in the list's order and stops at the
 * first refused value with a usage error naming it. Options not given keep the defaults
 * ServerOptions already holds.
 */
#include "server_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>
#include <functional>
#include <limits>
#include <vector>

namespace {

// One option of the command line: how it is written and described, and how its value is taken
// into the options; `take` answers false for a value it refuses, reported as "`badValue`: value".
struct OptionRule {
    // Names, description and value name, as shown in the help text.
    QCommandLineOption option;
    // The label of the usage error when the value is refused.
    QString badValue;
    // Writes the value into the options and answers whether it was accepted; called only for
    // options that were given.
    std::function<bool(const QString&, ServerOptions&)> take;
};

// Both bounds are inclusive: with 0 and 65535, "65535" is taken, while "65536", "-1" or "80x" give
// nothing.
std::optional<qint64> integerIn(const QString& value, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < low || number > high) return std::nullopt;
    return number;
}

// "N/SECONDS": N actions within any SECONDS (a fraction of a second allowed, for tests).
std::optional<SlidingWindowLimit::Rule> windowRule(const QString& text) {
    // Exactly one slash: "100/600" gives 100 actions in 600000 ms; "5/0.5" gives 5 in 500 ms;
    // "100" or "1/2/3" give nothing.
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2) return std::nullopt;
    bool countOk = false;
    bool secondsOk = false;
    const int count = parts[0].toInt(&countOk);
    const double seconds = parts[1].toDouble(&secondsOk);
    // The seconds must lie between a millisecond and seven days (604800 s); the negated form also
    // refuses a value that compares false both ways.
    if (!countOk || !secondsOk || count < 1 || !(seconds >= 0.001 && seconds <= 86400 * 7))
        return std::nullopt;
    // Seconds become whole milliseconds by rounding: 0.0014 s gives 1 ms.
    return SlidingWindowLimit::Rule{count, std::chrono::milliseconds(qRound64(seconds * 1000))};
}

// A refused value as it is shown back: a URL without its password.
QString shown(const QString& value) {
    // Only a value read as a URL with a password is rewritten; any other value is shown as given.
    const QUrl url(value);
    return url.password().isEmpty() ? value : url.toDisplayString(QUrl::RemovePassword);
}

// Every option built here takes a value; none is a bare flag.
QCommandLineOption valued(const QStringList& names, const QString& description,
                          const QString& valueName) {
    return QCommandLineOption(names, description, valueName);
}

std::vector<OptionRule> optionRules() {
    // 2^30 ms, about 12.4 days, keeps the prune interval and the head timeout within an int of
    // milliseconds, as the head timer takes one.
    constexpr qint64 maxMs = 1 << 30;
    std::vector<OptionRule> rules;
    // The order of the rules is the order of the help text and of taking values.
    rules.push_back({valued({QStringLiteral("port")},
                            QStringLiteral("Port to listen on, for REST and the realtime endpoint "
                                           "(default 8765; 0: a free port chosen by the system)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad port"), [](const QString& v, ServerOptions& o) {
                         // Port 0 is accepted and means a free port chosen by the system.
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
                            QStringLiteral("Folder of the service's files that no option below "
                                           "names elsewhere: the database, the signing key, the "
                                           "release and the announcements (default: the user's "
                                           "data folder for brevane-server)."),
                            QStringLiteral("D")),
                     QStringLiteral("bad data folder"), [](const QString& v, ServerOptions& o) {
                         // Stored even when empty, but an empty value is refused and parsing stops
                         // there, so it is never used.
                         o.dataDir = v;
                         return !v.isEmpty();
                     }});
    rules.push_back(
        {valued({QStringLiteral("database")},
                QStringLiteral("Where the data is kept: an SQLite file (PATH or sqlite:PATH) or a "
                               "PostgreSQL database (postgresql://USER@HOST:PORT/NAME, or "
                               "postgresql://USER@/NAME?host=SOCKET_FOLDER) (default: "
                               "brevane.sqlite in the data folder)."),
                QStringLiteral("URL")),
         QStringLiteral("bad database URL"), [](const QString& v, ServerOptions& o) {
             // An unreadable URL leaves the database empty and is refused.
             o.database = DatabaseUrl::parse(v);
             return o.database.has_value();
         }});
    // Builds a rule for an option holding a PATH, stored into the member given by pointer; an
    // empty path is refused.
    const auto file = [](const char* name, const char* description, const char* badValue,
                         QString ServerOptions::*member) {
        return OptionRule{valued({QString::fromLatin1(name)}, QString::fromUtf8(description),
                                 QStringLiteral("PATH")),
                          QString::fromLatin1(badValue),
                          [member](const QString& v, ServerOptions& o) {
                              o.*member = v;
                              return !v.isEmpty();
                          }};
    };
    // The three file options share the same check: any non-empty path is taken as is, whether or
    // not the file exists yet.
    rules.push_back(file("signing-key-file",
                         "The key that signs access tokens, made with mode 0600 if missing; every "
                         "service behind one address needs the same (default: kept in the "
                         "database when it is PostgreSQL, else signing.key in the data folder).",
                         "bad signing key file", &ServerOptions::signingKeyFile));
    rules.push_back(file("release-file",
                         "The release on offer, watched for changes (default: release.json in the "
                         "data folder).",
                         "bad release file", &ServerOptions::releaseFile));
    rules.push_back(file("announcements-file",
                         "The announcements, watched for changes (default: announcements.json in "
                         "the data folder).",
                         "bad announcements file", &ServerOptions::announcementsFile));
    rules.push_back({valued({QStringLiteral("trusted-proxy")},
                            QStringLiteral("Proxies in front of the service, as addresses or "
                                           "networks separated by commas (10.0.0.5,10.1.0.0/16): "
                                           "the client a request of theirs names in "
                                           "X-Forwarded-For is the one its limits count (default: "
                                           "none; the header is ignored)."),
                            QStringLiteral("LIST")),
                     QStringLiteral("bad trusted proxy list"),
                     [](const QString& v, ServerOptions& o) {
                         // The proxy list replaces the default only when every entry of it parses.
                         const auto networks = parseProxyNetworks(v);
                         if (networks) o.trustedProxies = *networks;
                         return networks.has_value();
                     }});
    rules.push_back(
        {valued({QStringLiteral("broker")},
                QStringLiteral("The Redis server (redis://HOST:PORT) through which instances on "
                               "one database share the sign-in throttle and the rate limits "
                               "(default: none, each instance counts alone)."),
                QStringLiteral("URL")),
         QStringLiteral("bad broker URL"), [](const QString& v, ServerOptions& o) {
             // An unreadable broker URL leaves no broker and is refused.
             o.broker = RedisUrl::parse(v);
             return o.broker.has_value();
         }});
    rules.push_back(
        {valued({QStringLiteral("engine")},
                QStringLiteral("The bot's engine library (default: looked for beside the program, "
                               "in the installed library folder and in the build tree)."),
                QStringLiteral("PATH")),
         QStringLiteral("bad engine path"), [](const QString& v, ServerOptions& o) {
             // Any non-empty path is taken; whether the library loads is not checked here.
             o.engine = v;
             return !v.isEmpty();
         }});
    rules.push_back({valued({QStringLiteral("bot-threads")},
                            QStringLiteral("Searches the bot runs at once (default: one per "
                                           "processor core)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad bot thread count"),
                     [](const QString& v, ServerOptions& o) {
                         // Between 1 and 256 searches at once.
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
             // Zero, negatives and values over 1 are refused: 0.01 is taken, 1.5 and 0 are not.
             if (!ok || scale <= 0 || scale > 1) return false;
             o.clockScale = scale;
             return true;
         }});
    rules.push_back(
        {valued({QStringLiteral("throttle-scale")},
                QStringLiteral("For tests: the sign-in throttle's waits, and the time after which "
                               "it forgets a failure, are this much shorter, 0 < S <= 1 "
                               "(default 1; 0.01: the longest wait lasts 0.1 s)."),
                QStringLiteral("S")),
         QStringLiteral("bad throttle scale"), [](const QString& v, ServerOptions& o) {
             bool ok = false;
             const double scale = v.toDouble(&ok);
             // Same range as the clock scale: greater than 0, at most 1.
             if (!ok || scale <= 0 || scale > 1) return false;
             o.throttleScale = scale;
             return true;
         }});
    rules.push_back({valued({QStringLiteral("ping-ms")},
                            QStringLiteral("For tests: milliseconds between realtime pings, at "
                                           "least 10 (default 25000)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad ping interval"), [](const QString& v, ServerOptions& o) {
                         // At least 10 ms, with no upper bound beyond qint64.
                         const auto ms = integerIn(v, 10, std::numeric_limits<qint64>::max());
                         if (ms) o.pingMs = *ms;
                         return ms.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("broker-lease-ms")},
                            QStringLiteral("With --broker: milliseconds an instance's games and "
                                           "presence outlast its last renewal, at least 30 "
                                           "(default 6000)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad broker lease"), [](const QString& v, ServerOptions& o) {
                         // Between 30 ms and a day (86400000 ms).
                         const auto ms = integerIn(v, 30, 24LL * 3600 * 1000);
                         if (ms) o.brokerLeaseMs = *ms;
                         return ms.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("access-ttl")},
                            QStringLiteral("Seconds an access token lasts (default 900)."),
                            QStringLiteral("SECONDS")),
                     QStringLiteral("bad access token lifetime"),
                     [](const QString& v, ServerOptions& o) {
                         // Between one second and 366 days (31622400 s).
                         const auto seconds = integerIn(v, 1, 366LL * 24 * 3600);
                         if (seconds) o.accessTtlSeconds = *seconds;
                         return seconds.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("store-threads")},
                            QStringLiteral("Database connections, each on a thread of its own, "
                                           "that the storage work runs on (default 2)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad store thread count"),
                     [](const QString& v, ServerOptions& o) {
                         // Between 1 and 32 connections, each with a thread of its own.
                         const auto threads = integerIn(v, 1, 32);
                         if (threads) o.storeThreads = static_cast<int>(*threads);
                         return threads.has_value();
                     }});
    rules.push_back(
        {valued({QStringLiteral("store-delay-ms")},
                QStringLiteral("For tests: every statement of the store waits this many "
                               "milliseconds first, as on a slow disk (default 0)."),
                QStringLiteral("N")),
         QStringLiteral("bad store delay"), [](const QString& v, ServerOptions& o) {
             // Between 0 and 10000 ms per statement.
             const auto ms = integerIn(v, 0, 10000);
             if (ms) o.storeDelayMs = *ms;
             return ms.has_value();
         }});
    rules.push_back({valued({QStringLiteral("refresh-grace-ms")},
                            QStringLiteral("For tests: milliseconds after a refresh credential's "
                                           "rotation in which its reuse is an overlap of requests, "
                                           "not theft (default 30000)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad refresh grace"), [](const QString& v, ServerOptions& o) {
                         // The optional is assigned directly, so a refused value leaves it empty;
                         // parsing stops with a usage error anyway.
                         o.refreshGraceMs = integerIn(v, 0, std::numeric_limits<qint64>::max());
                         return o.refreshGraceMs.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("prune-interval-ms")},
                            QStringLiteral("For tests: milliseconds between removals of expired "
                                           "refresh credentials (default: hourly)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad prune interval"), [](const QString& v, ServerOptions& o) {
                         // Between 10 ms and maxMs, assigned the same way as the refresh grace.
                         o.pruneIntervalMs = integerIn(v, 10, maxMs);
                         return o.pruneIntervalMs.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("signup-limit")},
                            QStringLiteral("New accounts (guests and registrations) one client "
                                           "address may make, N within any SECONDS "
                                           "(default 100/600)."),
                            QStringLiteral("N/SECONDS")),
                     QStringLiteral("bad signup limit (N/SECONDS)"),
                     [](const QString& v, ServerOptions& o) {
                         // A refused rule leaves the signup limit as it was and ends parsing.
                         const auto rule = windowRule(v);
                         if (rule) o.limits.signups = *rule;
                         return rule.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("usage-limit")},
                            QStringLiteral("Usage events one client address may send, N within "
                                           "any SECONDS (default 1200/600)."),
                            QStringLiteral("N/SECONDS")),
                     QStringLiteral("bad usage event limit (N/SECONDS)"),
                     [](const QString& v, ServerOptions& o) {
                         // Same N/SECONDS form as the signup limit, for usage events.
                         const auto rule = windowRule(v);
                         if (rule) o.limits.usageEvents = *rule;
                         return rule.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("offline-quota")},
                            QStringLiteral("Offline games one account may upload per day, and keep "
                                           "in all (default 200/20000)."),
                            QStringLiteral("PER_DAY/IN_ALL")),
                     QStringLiteral("bad offline quota (PER_DAY/IN_ALL)"),
                     [](const QString& v, ServerOptions& o) {
                         // "200/20000" gives 200 per day and 20000 in all; each part lies between
                         // 1 and 2^30, and nothing is stored unless both are taken.
                         const QStringList parts = v.split(QLatin1Char('/'));
                         if (parts.size() != 2) return false;
                         const auto perDay = integerIn(parts[0], 1, 1 << 30);
                         const auto inAll = integerIn(parts[1], 1, 1 << 30);
                         if (!perDay || !inAll) return false;
                         o.limits.offlineGamesPerDay = static_cast<int>(*perDay);
                         o.limits.offlineGamesInAll = static_cast<int>(*inAll);
                         return true;
                     }});
    rules.push_back({valued({QStringLiteral("hash-limit")},
                            QStringLiteral("Password hashes under way at once, each taking 64 MiB "
                                           "(default: one per processor core, at least two)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad hash limit"), [](const QString& v, ServerOptions& o) {
                         // Between 1 and 1024 hashes at once.
                         const auto hashes = integerIn(v, 1, 1024);
                         if (hashes) o.limits.concurrentHashes = static_cast<int>(*hashes);
                         return hashes.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("ws-output-limit")},
                            QStringLiteral("Bytes a realtime connection may leave unread before "
                                           "it is closed, at least 1024 (default 1048576)."),
                            QStringLiteral("BYTES")),
                     QStringLiteral("bad WebSocket output limit"),
                     [](const QString& v, ServerOptions& o) {
                         // At least 1024 bytes, with no upper bound beyond qint64.
                         const auto bytes = integerIn(v, 1024, std::numeric_limits<qint64>::max());
                         if (bytes) o.wsOutputLimitBytes = *bytes;
                         return bytes.has_value();
                     }});
    rules.push_back({valued({QStringLiteral("head-timeout-ms")},
                            QStringLiteral("Milliseconds a request head may take to arrive before "
                                           "the connection is refused, at least 10 "
                                           "(default 10000)."),
                            QStringLiteral("N")),
                     QStringLiteral("bad head timeout"), [](const QString& v, ServerOptions& o) {
                         // Between 10 ms and maxMs, so the interval fits the int that the head
                         // timer is given.
                         const auto ms = integerIn(v, 10, maxMs);
                         if (ms) o.headTimeoutMs = *ms;
                         return ms.has_value();
                     }});
    return rules;
}

} // namespace

ServerCommandLine parseServerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Brevane's game service: sessions, ratings, history, matchmaking and live "
                       "games for the Brevane chess client, on one port."));
    // A word after one dash is read as a long option: "-port 9000" means "--port 9000".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const std::vector<OptionRule> rules = optionRules();
    for (const OptionRule& rule : rules)
        parser.addOption(rule.option);

    ServerCommandLine result;
    // Sets the result to a usage error with a hint to help, and returns a copy of it.
    const auto usageError = [&](const QString& message) {
        result.action = ServerCommandLine::Action::UsageError;
        result.text = message + QStringLiteral("\nTry 'brevane-server --help' for the options.");
        return result;
    };
    // Unknown options and options missing their value fail here, before any value is looked at.
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    // Help wins over version and over the values: "--help --port x" prints the help despite the
    // bad port.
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
    // Values are taken in rule order and the first refusal stops, so later options are neither
    // checked nor taken.
    for (const OptionRule& rule : rules) {
        if (!parser.isSet(rule.option)) continue;
        // An option given more than once yields its last value, as QCommandLineParser returns it.
        const QString value = parser.value(rule.option);
        // The refused value is shown back through shown(), so a database URL's password does not
        // appear in the error.
        if (!rule.take(value, result.options))
            return usageError(QStringLiteral("%1: %2").arg(rule.badValue, shown(value)));
    }
    // Reaching this point means every given value was taken; options left out keep ServerOptions'
    // defaults.
    return result;
}
