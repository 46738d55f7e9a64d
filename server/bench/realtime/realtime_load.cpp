// Load driver for the realtime service: starts brevane-server on a free loopback port, measures
// the memory of idle connections, then keeps N games between scripted players going for a
// bounded time (each player thinks about a second per move) and reports the time from "mv" to
// "mvok".
//
//   realtime_load [--games N] [--seconds S] [--think-ms T]

#include "auth/access_tokens.h"
#include "auth/signing_secret.h"
#include "store/account_store.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <chess/game.h>
#include <chess/notation.h>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Resident memory in kB from the VmRSS line of /proc/<pid>/status: "VmRSS:   123456 kB" gives
// 123456. Returns 0 when the file cannot be opened or has no such line.
qint64 rssKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// CPU time the process has used, user and system, in milliseconds.
qint64 cpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold spaces, so fields are split after the last ')' and
    // its following space; index 11 and 12 are then the user and system CPU times in clock ticks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const long ticks = sysconf(_SC_CLK_TCK);
    // Ticks become milliseconds: 250 user plus 50 system ticks at 100 ticks a second give 3000 ms.
    return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) * 1000 / ticks;
}

// Runs the event loop in slices of up to 50 ms until done() holds, or returns false once more than
// timeoutMs has passed. main never calls exec(), so sockets, timers and process output only
// progress inside this loop.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// One instance is shared by reference among all players; latenciesUs gets one entry, in
// microseconds, for each mvok received.
struct Stats {
    std::vector<qint64> latenciesUs;
    int gamesStarted = 0;
    int gamesEnded = 0;
};

// One scripted player: logs in, asks for a human game, and moves after thinking.
class LoadPlayer : public QObject {
public:
    // running is kept by reference, so clearing main's flag stops both new seeks and moves already
    // scheduled. The hello carrying the token is sent once the socket connects.
    LoadPlayer(const QUrl& url, QString token, int thinkMs, Stats& stats, const bool& running)
        : m_token(std::move(token)), m_thinkMs(thinkMs), m_stats(stats), m_running(running) {
        connect(&m_socket, &QWebSocket::connected, this, [this] {
            send("hello", QJsonObject{{"v", 1}, {"tok", m_token}});
        });
        connect(&m_socket, &QWebSocket::textMessageReceived, this,
                [this](const QString& text) { onMessage(text); });
        m_socket.open(url);
    }

    bool welcomed() const { return m_welcomed; }
    bool inGame() const { return !m_game.isEmpty(); }
    // The 30+20 control gives each side 30 minutes, far longer than a run of at most 60 seconds,
    // and "human" pairs these players with each other.
    void seek() { send("mm", QJsonObject{{"tc", "30+20"}, {"opp", "human"}}); }

private:
    // Every message is a compact JSON envelope: type t, a per-player number i counting up from 1,
    // payload d, and the game id g only when one is given.
    void send(const char* type, const QJsonObject& d, const QString& game = {}) {
        QJsonObject envelope{{"t", type}, {"i", ++m_number}, {"d", d}};
        if (!game.isEmpty()) envelope.insert("g", game);
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
    }

    void onMessage(const QString& text) {
        const QJsonObject envelope = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = envelope.value("t").toString();
        const QJsonObject d = envelope.value("d").toObject();
        if (type == "welcome")
            m_welcomed = true;
        else if (type == "ping")
            send("pong", QJsonObject{{"seq", d.value("seq")}});
        else if (type == "mmf") {
            m_game = envelope.value("g").toString();
            m_side = d.value("side").toString();
            ++m_stats.gamesStarted;
        } else if (type == "mvok") {
            m_stats.latenciesUs.push_back(m_sentAt.nsecsElapsed() / 1000);
        } else if (type == "state" && envelope.value("g").toString() == m_game) {
            const QJsonObject st = d.value("st").toObject();
            if (st.value("st").toString() == "active" && st.value("turn").toString() == m_side)
                planMove(st.value("fen").toString());
        } else if (type == "end" && envelope.value("g").toString() == m_game) {
            m_game.clear();
            // Both players of a game receive end, so counting only white counts each game once.
            if (m_side == "w") ++m_stats.gamesEnded;
            if (m_running) seek();
        }
    }

    void planMove(const QString& fen) {
        // Uniform between half and one and a half times thinkMs: with 1000, bounded(1001) gives 0
        // to 1000, so the wait is 500 to 1500 ms.
        const int think = m_thinkMs / 2 + QRandomGenerator::global()->bounded(m_thinkMs + 1);
        const QString game = m_game;
        // The game id is captured so that a timer firing after this game ended, or after a new one
        // began, sends nothing.
        QTimer::singleShot(think, this, [this, fen, game] {
            if (game != m_game || !m_running) return;
            chess::Game position;
            if (!position.loadFen(fen.toStdString())) return;
            const auto moves = position.legalMoves();
            if (moves.empty()) return;
            const std::string uci = chess::moveToUci(
                moves[QRandomGenerator::global()->bounded(static_cast<int>(moves.size()))]);
            const QString text = QString::fromStdString(uci);
            // UCI text such as "e7e8q" splits into from "e7", to "e8" and promo "q".
            QJsonObject d{{"from", text.mid(0, 2)}, {"to", text.mid(2, 2)}};
            if (text.size() > 4) d.insert("promo", text.mid(4));
            // Started just before the move goes, so the mvok branch measures the round trip from
            // this send.
            m_sentAt.start();
            send("mv", d, m_game);
        });
    }

    QWebSocket m_socket;
    QString m_token;
    int m_thinkMs;
    Stats& m_stats;
    const bool& m_running;
    qint64 m_number = 0;
    bool m_welcomed = false;
    QString m_game;
    QString m_side;
    QElapsedTimer m_sentAt;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int games = 500;
    int seconds = 30;
    int thinkMs = 1000;
    const QStringList args = app.arguments();
    // Options are read as name and value pairs; a trailing name with no value is ignored, and the
    // run is capped at 60 seconds.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--games")
            games = args[i + 1].toInt();
        else if (args[i] == "--seconds")
            seconds = std::min(60, args[i + 1].toInt());
        else if (args[i] == "--think-ms")
            thinkMs = args[i + 1].toInt();
    }

    QTemporaryDir data;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the service pick a free port, and the data directory is a fresh temporary one
    // that is removed when data goes out of scope.
    server.start(BREVANE_SERVER_PATH, {"--port", "0", "--data-dir", data.path()});
    QByteArray out;
    quint16 port = 0;
    // The service's output is accumulated because it may arrive in pieces; the port is taken from
    // the first text ending in ":<digits>" and a newline, waiting up to 10 s.
    waitUntil(
        [&] {
            out += server.readAllStandardOutput();
            const auto match =
                QRegularExpression(QStringLiteral(":(\\d+)\\n")).match(QString::fromUtf8(out));
            if (match.hasMatch()) port = match.captured(1).toUShort();
            return port != 0;
        },
        10000);
    if (!port) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));

    QStringList tokens;
    {
        // Guest accounts and tokens are made directly in the service's database file, signed with
        // its key from the same directory, two per game; the scope ends these objects before any
        // player connects.
        Database db(data.filePath("brevane.sqlite"));
        AccountStore accounts(db);
        AccessTokens issuer(loadOrCreateSigningSecret(data.filePath("signing.key")));
        for (int i = 0; i < games * 2; ++i)
            tokens << issuer.issue(TokenSubject{accounts.createGuest().id, true});
    }

    Stats stats;
    bool running = true;
    const qint64 rssBefore = rssKb(server.processId());
    std::vector<std::unique_ptr<LoadPlayer>> players;
    for (const QString& token : tokens)
        players.push_back(std::make_unique<LoadPlayer>(url, token, thinkMs, stats, running));
    // Waits up to 60 s for every player's welcome; the memory growth is then divided over all
    // connections for a per-connection figure.
    const bool allIn = waitUntil(
        [&] {
            return std::all_of(players.begin(), players.end(),
                               [](const auto& p) { return p->welcomed(); });
        },
        60000);
    const qint64 rssIdle = rssKb(server.processId());
    std::printf("connections: %d (all welcomed: %s)\n", games * 2, allIn ? "yes" : "no");
    std::printf("server memory: %lld kB before, %lld kB with idle connections: %.1f kB each\n",
                static_cast<long long>(rssBefore), static_cast<long long>(rssIdle),
                static_cast<double>(rssIdle - rssBefore) / (games * 2));

    for (auto& player : players)
        player->seek();
    // Each player counts its own match found, so two per game means all games have started.
    waitUntil([&] { return stats.gamesStarted >= games * 2; }, 60000);
    // Players in a game, halved, give the number of games.
    const int concurrent =
        static_cast<int>(std::count_if(players.begin(), players.end(),
                                       [](const auto& p) { return p->inGame(); })) /
        2;
    std::printf("games under way: %d\n", concurrent);

    QElapsedTimer run;
    run.start();
    const qint64 cpuBefore = cpuMs(server.processId());
    // The timeout is one second beyond the run, so the elapsed time, not the timeout, normally
    // ends the wait.
    waitUntil([&] { return run.elapsed() >= seconds * 1000LL; }, seconds * 1000 + 1000);
    // From here moves already scheduled are dropped and finished players do not seek again.
    running = false;
    const qint64 serverCpu = cpuMs(server.processId()) - cpuBefore;
    const qint64 rssLoaded = rssKb(server.processId());

    auto& l = stats.latenciesUs;
    std::sort(l.begin(), l.end());
    // Picks index p times the count, clamped to the last: with 200 samples, 0.5 picks index 100,
    // 0.99 index 198 and 1.0 index 199, the maximum; values are shown in ms.
    const auto pct = [&](double p) {
        return l.empty()
                   ? 0.0
                   : static_cast<double>(
                         l[std::min(l.size() - 1,
                                    static_cast<std::size_t>(p * static_cast<double>(l.size())))]) /
                         1000.0;
    };
    std::printf("moves: %zu in %d s (%.0f a second), games finished: %d\n", l.size(), seconds,
                static_cast<double>(l.size()) / seconds, stats.gamesEnded);
    std::printf("mv to mvok: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", pct(0.5), pct(0.99),
                pct(1.0));
    std::printf("service CPU time: %lld ms in %d s, %.3f ms a move\n",
                static_cast<long long>(serverCpu), seconds,
                l.empty() ? 0.0 : static_cast<double>(serverCpu) / static_cast<double>(l.size()));
    std::printf("server memory under load: %lld kB\n", static_cast<long long>(rssLoaded));

    // Players, and with them their sockets, go before the service is killed.
    players.clear();
    server.kill();
    server.waitForFinished();
    return 0;
}
