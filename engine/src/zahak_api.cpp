#include "board.h"
#include "levels.h"
#include "search.h"
#include "zahak.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zahak;

// The longest FEN accepted (a legal position's FEN is well under 100 characters).
constexpr std::size_t kMaxFen = 255;
constexpr std::int64_t kMaxBudgetMs = 60'000;

struct StoredFen {
    bool set = false;
    char text[kMaxFen + 1] = {};
};

// The position set last by any thread, and the one set last by this thread. A thread searches
// its own position when it has set one, so threads that interleave their calls never search
// each other's games; a thread that only searches takes the one set last anywhere.
std::mutex g_mutex;
StoredFen g_fen;
thread_local StoredFen t_fen;

std::uint64_t freshSeed() {
    static std::mutex seedMutex;
    static std::mt19937_64 rng{std::random_device{}()};
    std::lock_guard lock(seedMutex);
    return rng() ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The shortest PV buffer ZahakAnalyse takes: any one move and the terminator.
constexpr std::int32_t kMinPvCapacity = 6;

bool cancelled(const std::int32_t* cancel) {
    return cancel && __atomic_load_n(cancel, __ATOMIC_RELAXED) != 0;
}

// The moves of `pv` that can be played in turn from `board`, up to the first that cannot.
std::vector<Move> playablePrefix(Board board, const std::vector<Move>& pv) {
    std::vector<Move> playable;
    for (const Move m : pv) {
        MoveList moves;
        board.legalMoves(moves);
        if (std::find(moves.moves, moves.moves + moves.size, m) == moves.moves + moves.size) break;
        board.make(m);
        playable.push_back(m);
    }
    return playable;
}

// Whole moves of `pv`, separated by spaces, that fit in `capacity` bytes with the terminator.
std::string pvText(const std::vector<Move>& pv, std::size_t capacity) {
    std::string text;
    for (const Move m : pv) {
        const std::string move = Board::uci(m);
        const std::size_t needed = text.size() + (text.empty() ? 0 : 1) + move.size() + 1;
        if (needed > capacity) break;
        if (!text.empty()) text += ' ';
        text += move;
    }
    return text;
}

// Moves to mate for a mate score (positive: the side to move mates), 0 for any other score.
std::int32_t mateInMoves(int score) {
    if (std::abs(score) < kMateBound) return 0;
    const int plies = kMate - std::abs(score);
    const int moves = (plies + 1) / 2;
    return score > 0 ? moves : -moves;
}

} // namespace

int32_t ZahakSetPosition(const char* fen) {
    try {
        if (!fen) return ZAHAK_ERR_NULL_ARGUMENT;
        const std::size_t len = strnlen(fen, kMaxFen + 1);
        const bool ok = len <= kMaxFen && Board::fromFen(std::string_view(fen, len)).has_value();
        StoredFen stored;
        if (ok) {
            stored.set = true;
            std::memcpy(stored.text, fen, len);
            stored.text[len] = '\0';
        }
        // A refused position also forgets the previous one: searching it would answer for
        // another game.
        t_fen = stored;
        {
            std::lock_guard lock(g_mutex);
            g_fen = stored;
        }
        return ok ? ZAHAK_OK : ZAHAK_ERR_BAD_FEN;
    } catch (...) {
        return ZAHAK_ERR_INTERNAL;
    }
}

int32_t ZahakBestMoveAtLevel(int32_t level, int64_t budgetMs, char* out, int32_t capacity,
                             int16_t* score) {
    try {
        const auto start = std::chrono::steady_clock::now();
        if (!out) return ZAHAK_ERR_NULL_ARGUMENT;
        if (level < kMinLevel || level > kMaxLevel) return ZAHAK_ERR_BAD_LEVEL;
        if (budgetMs < 1) return ZAHAK_ERR_BAD_BUDGET;
        // No move fits in fewer than five bytes ("e2e4" and its terminator).
        if (capacity < 5) return ZAHAK_ERR_BUFFER_TOO_SMALL;
        budgetMs = std::min(budgetMs, kMaxBudgetMs);

        StoredFen fen = t_fen;
        if (!fen.set) {
            std::lock_guard lock(g_mutex);
            fen = g_fen;
        }
        if (!fen.set) return ZAHAK_ERR_NO_POSITION;
        std::optional<Board> board = Board::fromFen(fen.text);
        if (!board) return ZAHAK_ERR_NO_POSITION;

        MoveList moves;
        board->legalMoves(moves);
        if (moves.size == 0) return ZAHAK_ERR_GAME_OVER;

        Searcher searcher(level == kMaxLevel ? 16 : 2);
        // The search's clock starts now: what the set-up took (the table is cleared memory) is
        // taken off the budget, so the whole call stays within it.
        const std::int64_t setUpMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
        const std::int64_t searchBudget = std::max<std::int64_t>(1, budgetMs - setUpMs);
        const SearchResult result =
            searcher.search(*board, optionsForLevel(level, searchBudget, freshSeed()));
        if (result.best == kNoMove) return ZAHAK_ERR_INTERNAL;

        const std::string text = Board::uci(result.best);
        if (text.size() + 1 > static_cast<std::size_t>(capacity)) return ZAHAK_ERR_BUFFER_TOO_SMALL;
        std::memcpy(out, text.c_str(), text.size() + 1);
        if (score) *score = static_cast<int16_t>(std::clamp(result.score, -32767, 32767));
        return ZAHAK_OK;
    } catch (...) {
        return ZAHAK_ERR_INTERNAL;
    }
}

int32_t ZahakAnalyse(const char* fen, int32_t maxDepth, int64_t budgetMs, const int32_t* cancel,
                     char* pv, int32_t capacity, int32_t* score, int32_t* mateIn, int32_t* depth) {
    try {
        const auto start = std::chrono::steady_clock::now();
        if (!fen || !pv) return ZAHAK_ERR_NULL_ARGUMENT;
        if (maxDepth < 0 || budgetMs < 0 || (maxDepth == 0 && budgetMs == 0 && !cancel))
            return ZAHAK_ERR_BAD_BUDGET;
        if (capacity < kMinPvCapacity) return ZAHAK_ERR_BUFFER_TOO_SMALL;
        const std::size_t len = strnlen(fen, kMaxFen + 1);
        if (len > kMaxFen) return ZAHAK_ERR_BAD_FEN;
        std::optional<Board> board = Board::fromFen(std::string_view(fen, len));
        if (!board) return ZAHAK_ERR_BAD_FEN;

        MoveList moves;
        board->legalMoves(moves);
        if (moves.size == 0) return ZAHAK_ERR_GAME_OVER;
        if (cancelled(cancel)) return ZAHAK_ERR_CANCELLED;

        Searcher searcher(16);
        // As for a move: what the set-up took comes off the budget.
        std::int64_t searchBudget = 0;
        if (budgetMs > 0) {
            const std::int64_t setUpMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count();
            searchBudget = std::max<std::int64_t>(1, budgetMs - setUpMs);
        }
        std::vector<Move> line;
        const auto keepLine = [&line](const SearchInfo& info) { line = info.pv; };
        SearchResult result = searcher.search(
            *board, optionsForAnalysis(maxDepth, searchBudget, cancel), {}, keepLine);
        if (cancelled(cancel)) return ZAHAK_ERR_CANCELLED;
        if (result.depth == 0) {
            // The budget ran out inside the first iteration: finish that one ply regardless.
            result = searcher.search(*board, optionsForAnalysis(1, 0, cancel), {}, keepLine);
            if (cancelled(cancel)) return ZAHAK_ERR_CANCELLED;
        }
        if (result.best == kNoMove || result.depth == 0) return ZAHAK_ERR_INTERNAL;

        // An unfinished iteration may have found a better first move than its line shows.
        if (line.empty() || line.front() != result.best) line = {result.best};
        line = playablePrefix(*board, line);
        if (line.empty()) return ZAHAK_ERR_INTERNAL;
        const std::string text = pvText(line, static_cast<std::size_t>(capacity));
        std::memcpy(pv, text.c_str(), text.size() + 1);
        if (score) *score = result.score;
        if (mateIn) *mateIn = mateInMoves(result.score);
        if (depth) *depth = result.depth;
        return ZAHAK_OK;
    } catch (...) {
        return ZAHAK_ERR_INTERNAL;
    }
}
