// A day of use in minutes: scripted players on the App's own services against the real
// brevane-server, while the service is killed and restarted, connections are cut and stalled, the
// keyring fails and the disk is slow. At the end: nobody lost their account, a game, an offline
// game or a setting, and memory stayed flat.
//
// The short run (about 90 s of play) is part of ./test. The long run stands for a day:
//   BREVANE_SOAK_MINUTES=30 build/test/tests/soak/day_of_use_soak_test
// BREVANE_SOAK_SEED=N repeats a run's schedule of steps and faults (the seed is printed).
#include "core/async.h"
#include "fault_injector.h"
#include "loopback_proxy.h"
#include "pair_day.h"
#include "service_process.h"
#include "soak_checks.h"
#include "soak_ledger.h"
#include "soak_player.h"
#include "support/engine_oracle.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cmath>

using namespace std::chrono_literals;

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

double soakMinutes() {
    bool ok = false;
    const double minutes = qEnvironmentVariable("BREVANE_SOAK_MINUTES").toDouble(&ok);
    return ok && minutes > 0 ? minutes : 1.5;
}

quint64 soakSeed() {
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("BREVANE_SOAK_SEED").toULongLong(&ok);
    return ok ? seed : QRandomGenerator::system()->generate64() % 1000000;
}

QCoro::Task<void> sampleMemory(ServiceProcess& service, QElapsedTimer clock, qint64 lengthMs,
                               std::vector<MemorySample>& samples) {
    while (clock.elapsed() < lengthMs) {
        samples.push_back(MemorySample{static_cast<double>(clock.elapsed()) / lengthMs,
                                       residentKiB(QStringLiteral("self")), service.rssKiB(),
                                       service.pid()});
        co_await async::sleep(1000ms);
    }
    samples.push_back(
        MemorySample{1.0, residentKiB(QStringLiteral("self")), service.rssKiB(), service.pid()});
}

QCoro::Task<void> allOf(std::vector<QCoro::Task<void>> tasks) {
    for (auto& task : tasks)
        co_await std::move(task);
}

} // namespace

class DayOfUseSoakTest : public QObject {
    Q_OBJECT

public:
    DayOfUseSoakTest() {
        // Qt Test stops a test function after five minutes; a day of use takes as long as it
        // was asked to, and the evening's checks after it. Read before the first function runs.
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT",
                    QByteArray::number(static_cast<qint64>(soakMinutes() * 60000) + 600000));
    }

private slots:
    void dayOfUse() {
        QTextStream out(stdout);
        const double minutes = soakMinutes();
        const quint64 seed = soakSeed();
        const qint64 lengthMs = static_cast<qint64>(minutes * 60000);
        // A day's token lifetimes (15 minutes each) compressed into the run, but never so short
        // that a token lapses on the wire.
        const qint64 ttl = std::max<qint64>(5, std::llround(900.0 * minutes / 1440.0));
        out << "soak: seed " << seed << ", " << minutes << " min of play, access tokens last "
            << ttl << " s, game clocks 10x faster" << Qt::endl;

        QTemporaryDir data;
        const quint16 port = freePort();
        // The daily upload quota counts real days; a day compressed into minutes would meet it.
        ServiceProcess service(BREVANE_SERVER_PATH, data.path(), port,
                               {QStringLiteral("--clock-scale"), QStringLiteral("0.1"),
                                QStringLiteral("--access-ttl"), QString::number(ttl),
                                QStringLiteral("--offline-quota"), QStringLiteral("20000/20000")});
        QVERIFY2(service.start(), "the service did not start");
        LoopbackProxy proxy(port);
        QVERIFY(proxy.listen() != 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(proxy.port());
        const QUrl realtime(QStringLiteral("ws://127.0.0.1:%1/ws").arg(proxy.port()));

        SoakLedger ledger;
        std::vector<std::unique_ptr<SoakPlayer>> owned;
        std::vector<SoakPlayer*> players;
        for (const char* name : {"Ada", "Ben", "Cem", "Dora", "Eli", "Fay"}) {
            owned.push_back(std::make_unique<SoakPlayer>(QString::fromLatin1(name), base, realtime,
                                                         ledger, seed * 1000 + owned.size()));
            players.push_back(owned.back().get());
        }
        const std::vector<PairPlan> plans = {
            {QStringLiteral("3+2"), true, false},
            {QStringLiteral("3+0"), true, false},
            {QStringLiteral("2+1"), true, true},
        };
        FaultInjector injector(service, proxy, players, ledger, seed);
        std::vector<MemorySample> samples;
        const qint64 startServiceKiB = service.rssKiB();
        const qint64 startClientKiB = residentKiB(QStringLiteral("self"));

        QElapsedTimer clock;
        clock.start();
        const QDeadlineTimer until(lengthMs);
        // Kills only in the first half, so that memory can be compared over the second.
        const QDeadlineTimer killsUntil(lengthMs / 2);
        std::vector<QCoro::Task<void>> day;
        for (size_t i = 0; i < plans.size(); ++i)
            day.push_back(
                livePairDay(*players[2 * i], *players[2 * i + 1], plans[i], until, ledger));
        day.push_back(injector.run(killsUntil, until));
        day.push_back(sampleMemory(service, clock, lengthMs, samples));
        waitForTask(allOf(std::move(day)));
        const qint64 playedMs = clock.elapsed();

        // Evening: faults end; each player starts the App once more, which uploads what waits.
        // One after the other: the offline upload runs one pass per process, and here one
        // process holds every player's App.
        QVERIFY2(injector.heal(), "the service did not start for the evening");
        for (SoakPlayer* player : players)
            waitForTask(player->startApp());
        waitForTask(checkPlayers(players, QStringLiteral("http://127.0.0.1:%1").arg(port), ledger));
        checkBotMoves(EngineOracle(BREVANE_ENGINE_PATH), ledger);
#ifdef BREVANE_SOAK_SANITIZED
        out << "soak: memory is not judged under AddressSanitizer, whose quarantine keeps freed "
               "memory"
            << Qt::endl;
#else
        checkMemory(samples, 0.55, ledger);
#endif

        out << "soak: played " << playedMs / 1000 << " s; figures:" << Qt::endl;
        for (auto it = ledger.figures().cbegin(); it != ledger.figures().cend(); ++it)
            out << "  " << it.key() << ": " << it.value() << Qt::endl;
        out << "  memory (RSS, KiB): client " << startClientKiB << " at start, "
            << (samples.empty() ? 0 : samples.back().clientKiB) << " at the end; service "
            << startServiceKiB << " at start, " << (samples.empty() ? 0 : samples.back().serviceKiB)
            << " at the end (flat: second-half growth at most 16 MiB + 10 %)" << Qt::endl;
        const QStringList failures = ledger.failures();
        for (const QString& line : failures)
            out << line << Qt::endl;
        out << "soak: " << failures.size() << " checks failed (seed " << seed << ")" << Qt::endl;
        if (!failures.isEmpty()) {
            // The service's database and log, for a look at what went wrong.
            data.setAutoRemove(false);
            out << "soak: the service's data folder is kept: " << data.path() << Qt::endl;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(DayOfUseSoakTest)
#include "day_of_use_soak_test.moc"
