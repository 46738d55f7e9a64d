/*
 * Implements the sign-in throttle interface over one LoginThrottle held in this process's memory.
 * Each coroutine makes the synchronous call at once and completes without suspending.
 */
#include "auth/local_sign_in_throttle.h"

// The empty clock makes LoginThrottle fall back to its steady millisecond clock.
LocalSignInThrottle::LocalSignInThrottle(double timeScale)
    : m_throttle(LoginThrottle::defaultCapacity, {}, timeScale) {}

QCoro::Task<SignInThrottle::Wait> LocalSignInThrottle::admit(QString accountKey,
                                                             QString addressKey) {
    co_return m_throttle.admit(accountKey, addressKey);
}

QCoro::Task<> LocalSignInThrottle::succeeded(QString accountKey, QString addressKey) {
    m_throttle.succeeded(accountKey, addressKey);
    co_return;
}

QCoro::Task<> LocalSignInThrottle::withdraw(QString accountKey, QString addressKey) {
    m_throttle.withdraw(accountKey, addressKey);
    co_return;
}
