#pragma once

#include "broker/wall_clock.h"
#include "limits/rate_limiter.h"
#include "limits/sliding_window_limit.h"

#include <QByteArray>
#include <QPointer>

class RedisClient;

// The limit counted in Redis, by every instance of the service together: a key's actions are a
// sorted set of their times, trimmed to the window, counted and added to in one script, so that
// two instances never both take the last action left. A key's set expires with its window.
class RedisRateLimiter : public RateLimiter {
public:
    // `name` sets these counts apart from other limits' ("signup").
    RedisRateLimiter(RedisClient& client, const QByteArray& name, SlidingWindowLimit::Rule rule,
                     WallClock clock = {});

    QCoro::Task<Wait> take(QString key) override;

private:
    QPointer<RedisClient> m_client;
    QByteArray m_prefix;
    SlidingWindowLimit::Rule m_rule;
    WallClock m_clock;
    QByteArray m_instance; // sets this instance's actions apart from the others'
    quint64 m_actions = 0;
};
