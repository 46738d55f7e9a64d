#include "login_throttle.h"

#include <algorithm>

namespace {
constexpr int freeAttempts = 3;
constexpr std::chrono::milliseconds firstDelay{500};
constexpr std::chrono::milliseconds maxDelay{10000};
// Bounds the memory an attacker can make the service spend on names.
constexpr qsizetype maxTracked = 10000;
} // namespace

std::chrono::milliseconds LoginThrottle::delayFor(const QString& login) const {
    const int failures = m_failures.value(key(login));
    if (failures < freeAttempts) return std::chrono::milliseconds{0};
    const int doublings = std::min(failures - freeAttempts, 10);
    return std::min(maxDelay, firstDelay * (1 << doublings));
}

void LoginThrottle::failed(const QString& login) {
    if (m_failures.size() >= maxTracked && !m_failures.contains(key(login))) m_failures.clear();
    ++m_failures[key(login)];
}

void LoginThrottle::succeeded(const QString& login) {
    m_failures.remove(key(login));
}
