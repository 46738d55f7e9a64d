#include "levels.h"

#include <algorithm>

namespace zahak {

namespace {
// label, rating, depth, cap ms, nodes per move, quiescence, noise, blind %, window, temperature
constexpr LevelParams kLevels[kMaxLevel] = {
    // Nearly random among moves that do not lose much; sees only its own captures and misses
    // nearly half of them.
    {"Beginner", 400, 1, 100, 0, false, 180, 45, 400, 200},
    // Takes what is offered more often; still blind to the reply.
    {"Novice", 700, 1, 100, 0, false, 140, 35, 280, 110},
    // Sees capture sequences to their end, but only one move deep.
    {"Casual", 1000, 1, 150, 0, true, 120, 30, 240, 100},
    // Two plies within a few thousand nodes: sees a direct threat, judges noisily, overlooks
    // some captures.
    {"Intermediate", 1300, 2, 250, 3000, true, 90, 15, 150, 60},
    // Four plies within ten thousand nodes, steadier judgement, rarely overlooks a capture.
    {"Advanced", 1600, 4, 400, 10000, true, 50, 6, 80, 30},
    // Nearly the full engine: eight plies within forty thousand nodes, small misjudgements,
    // sometimes the second best.
    {"Expert", 1900, 8, 600, 40000, true, 20, 0, 30, 10},
    // The full engine within the budget.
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
