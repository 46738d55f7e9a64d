#pragma once

#include <QtGlobal>
#include <chrono>

// Milliseconds of a clock that never goes back (not the time of day).
inline qint64 steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
