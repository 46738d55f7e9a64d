#include "levels.h"

#include <algorithm>

namespace zahak {

namespace {
// label, rating, depth, cap ms, nodes, quiescence, noise, blind %, window, temperature
constexpr LevelParams kLevels[kMaxLevel] = {
    {"Beginner", 400, 1, 150, 0, false, 100, 30, 200, 80},
    {"Novice", 700, 2, 200, 0, true, 70, 15, 120, 50},
    {"Casual", 1000, 3, 300, 0, true, 45, 6, 70, 30},
    {"Intermediate", 1300, 4, 400, 0, true, 30, 2, 40, 20},
    {"Advanced", 1600, 6, 500, 0, true, 15, 0, 20, 10},
    {"Expert", 1900, 9, 700, 0, true, 6, 0, 8, 5},
    {"Master", 2200, kMaxPly - 8, 0, 0, true, 0, 0, 0, 1},
};
} // namespace

const LevelParams& levelParams(int level) {
    return kLevels[std::clamp(level, kMinLevel, kMaxLevel) - 1];
}

SearchOptions optionsForLevel(int level, std::int64_t budgetMs, std::uint64_t seed) {
    const LevelParams& p = levelParams(level);
    SearchOptions o;
    // Leave a margin for setting up and answering; the answer must come within the budget.
    std::int64_t hard = budgetMs > 40 ? budgetMs - 15 : std::max<std::int64_t>(1, budgetMs * 2 / 3);
    if (p.capMs > 0) hard = std::min(hard, p.capMs);
    o.hardMs = hard;
    o.softMs = std::max<std::int64_t>(1, hard / 2);
    o.maxDepth = p.maxDepth;
    o.maxNodes = p.maxNodes;
    o.quiescence = p.quiescence;
    o.evalNoise = p.evalNoise;
    o.blindPercent = p.blindPercent;
    o.pickWindow = p.pickWindow;
    o.pickTemperature = p.pickTemperature;
    o.seed = seed;
    return o;
}

} // namespace zahak
