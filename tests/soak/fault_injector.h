#pragma once

#include <QDeadlineTimer>
#include <qcoro/qcorotask.h>
#include <random>
#include <vector>

class FailingSecureStore;
class LoopbackProxy;
class ServiceProcess;
class SoakLedger;
class SoakPlayer;

// What goes wrong during the day, on a schedule drawn from a seeded generator: the service is
// killed (SIGKILL) and started again on its port and data folder, now and then with a slow disk;
// the players' connections are cut or stalled in the proxy; a player's keyring fails its reads or
// its writes for a moment. Each fault is counted in the ledger under "faults: …".
class FaultInjector {
public:
    FaultInjector(ServiceProcess& service, LoopbackProxy& proxy, std::vector<SoakPlayer*> players,
                  SoakLedger& ledger, quint64 seed);

    // Injects faults until `until`; kills the service only until `killsUntil`.
    QCoro::Task<void> run(QDeadlineTimer killsUntil, QDeadlineTimer until);
    // Ends every fault still open: the service runs, connections flow, keyrings work.
    bool heal();

private:
    QCoro::Task<void> serviceAndNetwork(QDeadlineTimer killsUntil, QDeadlineTimer until);
    QCoro::Task<void> keyrings(QDeadlineTimer until);
    QCoro::Task<void> keyringOf(FailingSecureStore& keyring, quint64 seed, QDeadlineTimer until);
    QCoro::Task<void> restartService();
    int between(int low, int high) { return low + static_cast<int>(m_random() % (high - low + 1)); }

    ServiceProcess& m_service;
    LoopbackProxy& m_proxy;
    std::vector<SoakPlayer*> m_players;
    SoakLedger& m_ledger;
    std::mt19937_64 m_random;
};
