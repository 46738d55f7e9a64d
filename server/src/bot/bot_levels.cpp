/*
 * Maps levels to ratings along a straight line, and ratings back to the nearest level.
 */
#include "bot/bot_levels.h"

#include <cmath>

namespace BotLevels {

int approximateRating(int level) {
    if (level < minLevel || level > maxLevel) return 1000;
    return 400 + (level - 1) * 300;
}

int levelNear(double rating) {
    int best = minLevel;
    for (int level = minLevel + 1; level <= maxLevel; ++level)
        if (std::abs(approximateRating(level) - rating) <
            std::abs(approximateRating(best) - rating))
            best = level;
    return best;
}

} // namespace BotLevels
