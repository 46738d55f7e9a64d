#include "levels.h"

#include <algorithm>

namespace zahak {

namespace {
// label, rating, depth, cap ms, nodes per move, quiescence, noise, blind per mille, window,
// temperature
constexpr LevelParams kLevels[kMaxLevel] = {
    // Three plies in about a thousand nodes, a very noisy judge that overlooks one capture in
    // twelve and often plays a clearly worse move than its best.
    {"Beginner", 400, 3, 100, 1200, true, 90, 80, 110, 40},
    // Four plies in a few thousand nodes; still overlooks captures and misjudges often.
    {"Novice", 700, 4, 100, 2500, true, 60, 30, 70, 25},
    // Five plies within five thousand nodes, judges noisily, overlooks a capture now and then.
    {"Casual", 1000, 5, 150, 5500, true, 45, 12, 54, 18},
    // Six plies within ten thousand nodes, a steadier judge, rarely overlooks a capture.
    {"Intermediate", 1300, 6, 250, 11000, true, 35, 3, 43, 14},
    // Eight plies within thirty thousand nodes, small misjudgements, sometimes a near-best move.
    {"Advanced", 1600, 8, 400, 30000, true, 20, 0, 28, 9},
    // Nearly the full engine: nine plies within eighty thousand nodes, small misjudgements,
    // sometimes the second best.
    {"Expert", 1900, 9, 600, 80000, true, 10, 0, 18, 6},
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
    // The full engine uses the budget: it starts an iteration while one can still pay off, and
    // as it searches up to the hard limit it keeps a wider margin (40 ms of 1000) for a loaded
    // machine.
    o.predictIterations = p.maxNodes == 0;
    if (o.predictIterations && budgetMs > 40)
        o.hardMs = std::max<std::int64_t>(1, hard - budgetMs / 40);
    o.maxDepth = p.maxDepth;
    o.maxNodes = p.maxNodes;
    o.quiescence = p.quiescence;
    o.evalNoise = p.evalNoise;
    o.blindPermille = p.blindPermille;
    o.pickWindow = p.pickWindow;
    o.pickTemperature = p.pickTemperature;
    o.seed = seed;
    return o;
}

} // namespace zahak
