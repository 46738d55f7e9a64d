/*
 * Runs the soak's fault schedule. run() starts a service-and-network loop and a keyring loop and
 * waits for both. The first loop sleeps 1.5–4 s, then draws 0–9: 0–2 restarts the service while
 * kills are allowed, 0–5 otherwise cuts every proxied connection, and 6–9 stalls the proxy for
 * 0.3–2.5 s. Each player's keyring gets its own generator, seeded from m_random, which opens short
 * windows of failing reads or writes. heal() closes every window at the end.
 */
#include "fault_injector.h"

#include "core/async.h"
#include "loopback_proxy.h"
#include "service_process.h"
#include "soak_ledger.h"
#include "soak_player.h"

using std::chrono::milliseconds;

FaultInjector::FaultInjector(ServiceProcess& service, LoopbackProxy& proxy,
                             std::vector<SoakPlayer*> players, SoakLedger& ledger, quint64 seed)
    : m_service(service), m_proxy(proxy), m_players(std::move(players)), m_ledger(ledger),
      m_random(seed) {}

// Both tasks are created before either is awaited, so keyring faults run alongside the service
// faults; awaiting network first only orders the waits.
QCoro::Task<void> FaultInjector::run(QDeadlineTimer killsUntil, QDeadlineTimer until) {
    auto network = serviceAndNetwork(killsUntil, until);
    auto keys = keyrings(until);
    co_await std::move(network);
    co_await std::move(keys);
}

QCoro::Task<void> FaultInjector::restartService() {
    m_service.kill();
    m_ledger.count(QStringLiteral("faults: service killed"));
    // The service stays down for 200–1500 ms before it is started again.
    co_await async::sleep(milliseconds(between(200, 1500)));
    QStringList extra;
    // One start in three runs on a slow disk: every statement waits.
    if (between(0, 2) == 0) {
        extra << QStringLiteral("--store-delay-ms") << QString::number(between(5, 40));
        m_ledger.count(QStringLiteral("faults: slow disk"));
    }
    // A failed restart is recorded in the ledger instead of ending the day.
    if (!m_service.start(extra))
        m_ledger.fail(QStringLiteral("service"), QStringLiteral("started again"),
                      QStringLiteral("did not answer within 20 s of a restart (log: %1)")
                          .arg(m_service.logPath()));
}

QCoro::Task<void> FaultInjector::serviceAndNetwork(QDeadlineTimer killsUntil,
                                                   QDeadlineTimer until) {
    while (!until.hasExpired()) {
        co_await async::sleep(milliseconds(between(1500, 4000)));
        // Checked again after the sleep, so no fault begins after the deadline.
        if (until.hasExpired()) break;
        const int pick = between(0, 9);
        // Once killsUntil has passed, picks 0–2 fall through to the cut branch, which then takes 6
        // picks in 10.
        if (pick < 3 && !killsUntil.hasExpired()) {
            co_await restartService();
        } else if (pick < 6) {
            m_proxy.cutAll();
            m_ledger.count(QStringLiteral("faults: connections cut"));
        } else {
            m_proxy.stall();
            m_ledger.count(QStringLiteral("faults: connections stalled"));
            co_await async::sleep(milliseconds(between(300, 2500)));
            m_proxy.resume();
        }
    }
}

// One seed is drawn from m_random per player, in player order.
QCoro::Task<void> FaultInjector::keyrings(QDeadlineTimer until) {
    std::vector<QCoro::Task<void>> each;
    for (SoakPlayer* player : m_players)
        each.push_back(keyringOf(player->keyring(), m_random(), until));
    for (auto& task : each)
        co_await std::move(task);
}

QCoro::Task<void> FaultInjector::keyringOf(FailingSecureStore& keyring, quint64 seed,
                                           QDeadlineTimer until) {
    std::mt19937_64 random(seed);
    // Unlike the member between, this yields a duration drawn from the keyring's own generator.
    const auto between = [&random](int low, int high) {
        return milliseconds(low + static_cast<int>(random() % (high - low + 1)));
    };
    while (!until.hasExpired()) {
        co_await async::sleep(between(1000, 4000));
        if (until.hasExpired()) break;
        // Two failures in three are of reads: a locked keyring that does not answer.
        const bool reads = random() % 3 != 0;
        (reads ? keyring.failReads : keyring.failWrites) = true;
        m_ledger.count(reads ? QStringLiteral("faults: keyring reads failing")
                             : QStringLiteral("faults: keyring writes failing"));
        co_await async::sleep(between(300, 1500));
        // Both flags are cleared, whichever one was set.
        keyring.failReads = false;
        keyring.failWrites = false;
    }
}

bool FaultInjector::heal() {
    m_proxy.resume();
    for (SoakPlayer* player : m_players) {
        player->keyring().failReads = false;
        player->keyring().failWrites = false;
    }
    // True if the service is already running or starts now; connections cut earlier are not
    // restored.
    return m_service.running() || m_service.start();
}
