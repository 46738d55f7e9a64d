/*
 * Answers from the in-memory window at once, without suspending.
 */
#include "limits/local_rate_limiter.h"

QCoro::Task<RateLimiter::Wait> LocalRateLimiter::take(QString key) {
    co_return m_limit.take(key);
}
