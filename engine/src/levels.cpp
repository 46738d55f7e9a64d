#include "levels.h"

#include <algorithm>

namespace zahak {

namespace {
// label, rating, depth, cap ms, nodes per move, quiescence, noise, blind per mille, window,
// temperature
constexpr LevelParams kLevels[kMaxLevel] = {
    // Looks one move ahead and no further: sees what it can take and what mates at once, not
    // what the opponent takes back; judges noisily, overlooks one capture in twelve and often
    // plays a clearly worse move than its best.
    {"Beginner", 400, 1, 90, 1200, false, 70, 80, 50, 20},
    // Looks three plies ahead, so it sees threats and quiet replies, its best move every time, but
    // blind to more than a third of the captures on the board (its own and the opponent's).
    {"Novice", 700, 3, 90, 11000, true, 0, 380, 0, 1},
    // One move ahead and the exchanges that follow it; sees every capture but misjudges the
    // positions it reaches and now and then plays a move a little worse than its best.
    {"Casual", 1000, 1, 90, 2500, true, 90, 0, 30, 10},
    // Two plies and the exchanges after them, its best move every time; overlooks one capture in
    // thirty-three.
    {"Intermediate", 1300, 2, 90, 11000, true, 0, 30, 0, 1},
    // Five plies within seven thousand nodes, judges noisily, overlooks a capture now and then
    // and often plays a near-best move.
    {"Advanced", 1600, 5, 90, 7000, true, 40, 6, 50, 17},
    // Nearly the full engine: nine plies within forty thousand nodes, small misjudgements,
    // sometimes the second best.
    {"Expert", 1900, 9, 90, 40000, true, 12, 0, 20, 7},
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

SearchOptions optionsForAnalysis(int maxDepth, std::int64_t budgetMs, const std::int32_t* cancel) {
    SearchOptions o = budgetMs > 0 ? optionsForLevel(kMaxLevel, budgetMs, 0) : SearchOptions{};
    const int deepest = levelParams(kMaxLevel).maxDepth;
    o.maxDepth = maxDepth > 0 ? std::min(maxDepth, deepest) : deepest;
    o.stopOnForcedMove = false;
    o.cancel = cancel;
    return o;
}

} // namespace zahak
