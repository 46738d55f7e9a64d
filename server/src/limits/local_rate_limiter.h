#pragma once

#include "limits/rate_limiter.h"
#include "limits/sliding_window_limit.h"

// The limit counted in this instance's memory.
class LocalRateLimiter : public RateLimiter {
public:
    explicit LocalRateLimiter(SlidingWindowLimit::Rule rule) : m_limit(rule) {}

    QCoro::Task<Wait> take(QString key) override;

private:
    SlidingWindowLimit m_limit;
};
