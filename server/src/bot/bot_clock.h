#pragma once

#include <QtGlobal>

// How the service's bot spends its clock. Every value is in milliseconds of the game's clock
// (which runs faster under a clock scale, so the bot thinks less in such games too).
namespace BotClock {

// What one move may take of the bot's clock: a thirtieth of what is left and three quarters of
// the increment, never more than a quarter of what is left.
qint64 moveAllowanceMs(qint64 remainingMs, qint64 incrementMs);
// How long the engine may search for that move: the allowance less the expected wait for a
// worker, at most the level's budget, and at least 1 ms so that the bot still moves.
qint64 searchBudgetMs(qint64 allowanceMs, qint64 expectedWaitMs, qint64 levelBudgetMs);

} // namespace BotClock
