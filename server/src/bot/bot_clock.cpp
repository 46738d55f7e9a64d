/*
 * Plain arithmetic for the bot's time: one function takes a move's share of the clock, the other
 * removes the expected worker wait and bounds the result by the level.
 */
#include "bot/bot_clock.h"

#include <algorithm>

namespace BotClock {

qint64 moveAllowanceMs(qint64 remainingMs, qint64 incrementMs) {
    remainingMs = std::max<qint64>(0, remainingMs);
    // 60000 ms left with a 2000 ms increment gives 2000 + 1500 = 3500, under the cap of 15000;
    // negative inputs count as 0.
    return std::min(remainingMs / 30 + std::max<qint64>(0, incrementMs) * 3 / 4, remainingMs / 4);
}

qint64 searchBudgetMs(qint64 allowanceMs, qint64 expectedWaitMs, qint64 levelBudgetMs) {
    return std::clamp<qint64>(allowanceMs - std::max<qint64>(0, expectedWaitMs), 1,
                              std::max<qint64>(1, levelBudgetMs));
}

} // namespace BotClock
