#pragma once

#include "core/async.h"

#include <QDeadlineTimer>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

// Waits on the event loop until `done` holds, at most `limit`; true when it held in time. Every
// wait of the soak test is bounded by one of these or by async::withDeadline.
inline QCoro::Task<bool> waitUntil(std::function<bool()> done, std::chrono::milliseconds limit,
                                   std::chrono::milliseconds step = std::chrono::milliseconds(25)) {
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) co_return false;
        co_await async::sleep(step);
    }
    co_return true;
}
