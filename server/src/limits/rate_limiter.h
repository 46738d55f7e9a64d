#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

// A limit of actions per key within a sliding window, as the routes consult it: kept by this
// instance alone (LocalRateLimiter) or shared by every instance through the broker.
class RateLimiter {
public:
    using Wait = std::optional<std::chrono::milliseconds>;

    virtual ~RateLimiter() = default;

    // Takes one action for `key`, or yields how long until one would be allowed (nothing taken
    // then). Throws std::runtime_error when the shared counts cannot be reached.
    virtual QCoro::Task<Wait> take(QString key) = 0;
};
