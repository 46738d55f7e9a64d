#pragma once

#include "limits/sliding_window_limit.h"

#include <chrono>

// What one client may make the service spend. The defaults leave a person (or a classroom
// behind one address) far from every limit and hold a script to a trickle; tests lower them (or
// shrink their windows) through the service's options.
struct ServiceLimits {
    using minutes = std::chrono::minutes;
    // New accounts (guests and registrations) per client address.
    SlidingWindowLimit::Rule signups{100, minutes(10)};
    // Usage events ("/api/send") per client address.
    SlidingWindowLimit::Rule usageEvents{1200, minutes(10)};
    // Distinct (event, page) pairs kept by the usage counts; the least recently counted go.
    qsizetype usageRows = 10000;
    // Offline games one account may upload per day, and keep in all.
    int offlineGamesPerDay = 200;
    int offlineGamesInAll = 20000;
    // Password hashes under way at once (0: one per processor core, at least two); each takes
    // 64 MiB while it runs.
    int concurrentHashes = 0;
};
