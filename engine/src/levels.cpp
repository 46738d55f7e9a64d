#include "levels.h"

#include <algorithm>

namespace zahak {

namespace {
// label, rating, depth, cap ms, nodes, quiescence, noise, blind %, window, temperature
constexpr LevelParams kLevels[kMaxLevel] = {
    // Nearly random among moves that do not lose much; sees only its own captures and misses
    // more than half of them.
    {"Beginner", 400, 1, 100, 0, false, 220, 50, 500, 250},
    // Takes what is offered more often; still blind to the reply.
    {"Novice", 700, 1, 100, 0, false, 150, 40, 300, 120},
    // Sees capture sequences to their end, but only one move deep.
    {"Casual", 1000, 1, 150, 0, true, 150, 40, 300, 150},
    // Three plies: simple threats, but a noisy judge that overlooks some captures.
    {"Intermediate", 1300, 3, 250, 0, true, 80, 12, 120, 50},
    // Three plies, steadier judgement, rarely overlooks a capture.
    {"Advanced", 1600, 3, 400, 0, true, 45, 6, 70, 30},
    // Nearly the full engine: eight plies at most, small misjudgements, sometimes the second best.
    {"Expert", 1900, 8, 600, 0, true, 15, 0, 20, 8},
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
