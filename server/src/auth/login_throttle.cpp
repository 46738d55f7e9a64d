/*
 * Checks and counts sign-in attempts in two AttemptLedgers, one keyed by account and one by client
 * address, read at a single clock value per admission. An admitted attempt is later settled by
 * succeeded or withdraw with the same keys, which take back what admit counted.
 */
#include "login_throttle.h"

#include "limits/steady_clock.h"

#include <algorithm>

namespace {
// Asked of a client when no place is left to count its attempt in.
constexpr std::chrono::milliseconds fullTableWait{1000};
} // namespace

// Each scaled wait stays at least 1 ms: at timeScale 0.01 the 1000 ms full-table wait becomes 10
// ms, while at 0.0001 it would round to 0 and is raised to 1.
LoginThrottle::LoginThrottle(qsizetype capacity, Clock clock, double timeScale)
    : m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)),
      m_fullTableWait(std::max<qint64>(1, qRound64(fullTableWait.count() * timeScale))),
      m_accounts(accountPolicy.scaled(timeScale), capacity),
      m_addresses(addressPolicy.scaled(timeScale), capacity) {}

std::optional<std::chrono::milliseconds> LoginThrottle::admit(const QString& accountKey,
                                                              const QString& addressKey) {
    const qint64 now = m_clock();
    // The longer of the two waits decides: an account wait of 0 and an address wait of 2000 ms
    // yield 2000 ms.
    const qint64 wait =
        std::max(m_accounts.waitMs(accountKey, now), m_addresses.waitMs(addressKey, now));
    if (wait > 0) return std::chrono::milliseconds(wait);
    if (!m_accounts.count(accountKey, now)) return m_fullTableWait;
    // The account count already made is undone, so an attempt refused for a full address table
    // leaves no count behind.
    if (!m_addresses.count(addressKey, now)) {
        m_accounts.uncount(accountKey);
        return m_fullTableWait;
    }
    return std::nullopt;
}

void LoginThrottle::succeeded(const QString& accountKey, const QString& addressKey) {
    m_accounts.forget(accountKey);
    // The account's whole record is dropped, while the address loses only this attempt's count and
    // keeps its other failures.
    m_addresses.uncount(addressKey);
}

void LoginThrottle::withdraw(const QString& accountKey, const QString& addressKey) {
    m_accounts.uncount(accountKey);
    m_addresses.uncount(addressKey);
}
