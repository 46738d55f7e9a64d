#pragma once

// The service's bot plays at levels 1 to 7; each level stands for an approximate rating, which is
// also the fixed rating a player's result against it is rated with.
namespace BotLevels {

inline constexpr int minLevel = 1;
inline constexpr int maxLevel = 7;

// 400, 700, … 2200 for the levels 1 to 7; 1000 for any other level.
int approximateRating(int level);
// The level whose approximate rating is nearest to `rating` (the lower one on a tie).
int levelNear(double rating);

} // namespace BotLevels
