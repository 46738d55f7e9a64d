#pragma once

#include "search.h"

#include <cstdint>

namespace zahak {

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 7;

// How one level plays. Level 7 is the full engine; the others think less, misjudge positions a
// little, sometimes play a near-best move instead of the best and, at the bottom, overlook
// captures.
struct LevelParams {
    const char* label;
    int rating;         // approximate rating shown in the lobby
    int maxDepth;       // deepest iteration
    std::int64_t capMs; // thinking time at most, whatever the budget (0: the whole budget)
    std::uint64_t maxNodes;
    bool quiescence;
    int evalNoise;
    int blindPermille;
    int pickWindow;
    int pickTemperature;
};

const LevelParams& levelParams(int level); // level must be 1..7

// Search options for a level within `budgetMs` (the time the caller allows for the answer).
SearchOptions optionsForLevel(int level, std::int64_t budgetMs, std::uint64_t seed);

// Search options for analysis: the full engine (level 7) to `maxDepth` plies (0: the engine's
// deepest) within `budgetMs` (0: no time limit), stopped early when `*cancel` turns non-zero.
SearchOptions optionsForAnalysis(int maxDepth, std::int64_t budgetMs, const std::int32_t* cancel);

} // namespace zahak
