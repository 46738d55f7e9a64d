#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

// The sign-in throttle as the sign-in route consults it (LoginThrottle describes the rules): kept
// by this instance alone (LocalSignInThrottle) or shared by every instance through the broker.
class SignInThrottle {
public:
    using Wait = std::optional<std::chrono::milliseconds>;

    virtual ~SignInThrottle() = default;

    // Counts an attempt and lets it go ahead (nullopt), or yields how long to wait before the
    // next one may. Throws std::runtime_error when the shared counts cannot be reached.
    virtual QCoro::Task<Wait> admit(QString accountKey, QString addressKey) = 0;
    // The admitted attempt's password was right: the account starts afresh.
    virtual QCoro::Task<> succeeded(QString accountKey, QString addressKey) = 0;
    // The admitted attempt was not checked after all.
    virtual QCoro::Task<> withdraw(QString accountKey, QString addressKey) = 0;
};
