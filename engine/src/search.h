#pragma once

#include "board.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zahak {

constexpr int kInfinity = 32500;
constexpr int kMate = 32000;
constexpr int kMateBound = kMate - 512; // scores beyond this are mates
constexpr int kMaxPly = 128;

// How much of the engine a search may use, and how it is made weaker. The defaults are the full
// engine.
struct SearchOptions {
    int maxDepth = kMaxPly - 8;
    std::int64_t softMs = 0; // do not start a new iteration after this much time (0: no limit)
    std::int64_t hardMs = 0; // stop searching at this much time (0: no limit)
    std::uint64_t maxNodes = 0;
    // Past softMs, still start another iteration while its first move (about half of it) is
    // expected to finish within hardMs, judging by how the last iterations grew.
    bool predictIterations = false;
    // A position with a single legal move is searched no deeper than 4 plies: a player has no
    // choice to make there. Analysis wants the position's value, so it searches on.
    bool stopOnForcedMove = true;
    // Stop as soon as this flag turns non-zero (read every 1 024 nodes; null: never).
    const std::int32_t* cancel = nullptr;

    // Weakening.
    bool quiescence = true;  // without it, captures at the horizon are not looked at
    int evalNoise = 0;       // +- centipawns added to every static evaluation, fixed per position
    int blindPermille = 0;   // captures (both sides) the search does not see, per mille
    int pickWindow = 0;      // root moves within this many centipawns of the best may be played
    int pickTemperature = 1; // how readily a worse move in the window is chosen
    std::uint64_t seed = 0;  // randomness of the noise, the blind spots and the pick
};

struct SearchInfo {
    int depth = 0;
    int score = 0;
    std::uint64_t nodes = 0;
    std::int64_t elapsedMs = 0;
    std::vector<Move> pv;
};

struct SearchResult {
    Move best = kNoMove;
    int score = 0; // from the side to move, of the move played
    int depth = 0; // last depth completed
    std::uint64_t nodes = 0;
    std::int64_t elapsedMs = 0;
};

class TranspositionTable;

// One search context: transposition table, move-ordering tables and counters. Not shared between
// threads; make one per thread (or per call).
class Searcher {
public:
    explicit Searcher(std::size_t ttMegabytes = 16);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    void clear();

    // Searches `board` (left unchanged). `history` holds the keys of the positions before the root
    // of the game (oldest first) for repetition checks; may be empty. The board must have at least
    // one legal move.
    SearchResult search(Board& board, const SearchOptions& options,
                        const std::vector<std::uint64_t>& history = {},
                        const std::function<void(const SearchInfo&)>& onIteration = {});

private:
    int rootSearch(Board& b, int depth, int alpha, int beta);
    int negamax(Board& b, int depth, int alpha, int beta, int ply, bool nullAllowed);
    int quiescence(Board& b, int alpha, int beta, int ply);
    int staticEval(const Board& b) const;
    bool isBlind(const Board& b, Move m) const;
    bool isRepetition(const Board& b, int ply) const;
    bool timeUp();
    void scoreMoves(const Board& b, const MoveList& list, int* scores, Move ttMove, int ply) const;
    void updateQuietStats(const Board& b, Move m, int depth, int ply, const Move* tried,
                          int triedCount);

    std::unique_ptr<TranspositionTable> m_tt;
    SearchOptions m_opt;
    std::chrono::steady_clock::time_point m_start;
    std::uint64_t m_nodes = 0;
    bool m_stop = false;
    int m_rootDepth = 0;

    std::vector<std::uint64_t> m_keys; // game history keys, then one per ply of the current line

    Move m_killers[kMaxPly + 8][2]{};
    int m_history[2][64][64]{};
    Move m_pv[kMaxPly + 8][kMaxPly + 8]{};
    int m_pvLength[kMaxPly + 8]{};
    int m_staticEval[kMaxPly + 8]{}; // per ply of the line; -kInfinity when in check

    struct RootMove {
        Move move;
        int score;
        int previousScore;
    };
    std::vector<RootMove> m_rootMoves;
};

} // namespace zahak
