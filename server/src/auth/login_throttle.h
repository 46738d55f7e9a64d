#pragma once

#include "auth/attempt_ledger.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Slows down password guessing. Every sign-in is counted as a failure before its password is
// checked, so that requests sent side by side cannot all pass under the same allowance, and is
// taken back when the password was right. It is counted under two keys: the account (its user
// name and its e-mail address are one key; a login naming no account is a key of its own, slowed
// exactly like one that does) and the client's address, which gets a larger allowance so that
// one machine cannot try a few passwords on each of many accounts. An attempt that comes before
// its wait is over is refused unchecked and not counted.
class LoginThrottle {
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    static constexpr AttemptPolicy accountPolicy{3, 500, 10000, 15 * 60 * 1000};
    static constexpr AttemptPolicy addressPolicy{20, 500, 10000, 15 * 60 * 1000};
    static constexpr qsizetype defaultCapacity = 50000;

    // `timeScale` multiplies every time of the policies and the wait asked when the table is
    // full (tests compress the throttle's time with it: 0.01, and the longest wait is 0.1 s).
    explicit LoginThrottle(qsizetype capacity = defaultCapacity, Clock clock = {},
                           double timeScale = 1.0);

    // Counts an attempt and lets it go ahead (nullopt), or yields how long to wait before the
    // next one may.
    std::optional<std::chrono::milliseconds> admit(const QString& accountKey,
                                                   const QString& addressKey);
    // The admitted attempt's password was right: the account starts afresh.
    void succeeded(const QString& accountKey, const QString& addressKey);
    // The admitted attempt was not checked after all.
    void withdraw(const QString& accountKey, const QString& addressKey);

private:
    Clock m_clock;
    std::chrono::milliseconds m_fullTableWait;
    AttemptLedger m_accounts;
    AttemptLedger m_addresses;
};
