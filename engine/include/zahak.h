#pragma once

// libzahak: the offline chess engine. Three C functions, loaded at run time: two that play (set a
// position, then ask for a move at a level) and one that analyses a position at full strength.
//
// Return codes (all functions):
//    0  ZAHAK_OK                     success
//   -1  ZAHAK_ERR_NULL_ARGUMENT      `fen`, `out` or `pv` is a null pointer
//   -2  ZAHAK_ERR_BAD_FEN            the FEN is malformed, longer than 255 bytes, or a position
//                                    the rules cannot play from (no king, pawns on the first or
//                                    last rank, the side not to move in check, …)
//   -3  ZAHAK_ERR_NO_POSITION        no position set, or the last ZahakSetPosition refused its
//                                    FEN (a refused FEN forgets the position set before it)
//   -4  ZAHAK_ERR_BUFFER_TOO_SMALL   `capacity` cannot hold the move and its terminator (any
//                                    capacity below 5 is refused before searching; 6 bytes hold
//                                    every move)
//   -5  ZAHAK_ERR_GAME_OVER          the side to move has no legal move (checkmate or stalemate)
//   -6  ZAHAK_ERR_BAD_LEVEL          level outside 1–7 (refused, not clamped: callers clamp)
//   -7  ZAHAK_ERR_BAD_BUDGET         time budget below 1 ms (ZahakAnalyse: a negative budget or
//                                    depth, or no limit at all: no time, no depth, no cancel flag)
//   -8  ZAHAK_ERR_INTERNAL           an unexpected failure inside the engine (e.g. out of memory)
//   -9  ZAHAK_ERR_CANCELLED          ZahakAnalyse only: the cancel flag was set before or during
//                                    the search
//
// Threads: calls may come from any thread, also at the same time. A thread searches the position
// it set itself last; a thread that has set none searches the position set last by any thread.
// Each search has its own tables, so concurrent searches do not share mutable state.

#include <stdint.h>

#if defined(_WIN32)
#define ZAHAK_EXPORT __declspec(dllexport)
#else
#define ZAHAK_EXPORT __attribute__((visibility("default")))
#endif

#define ZAHAK_OK 0
#define ZAHAK_ERR_NULL_ARGUMENT (-1)
#define ZAHAK_ERR_BAD_FEN (-2)
#define ZAHAK_ERR_NO_POSITION (-3)
#define ZAHAK_ERR_BUFFER_TOO_SMALL (-4)
#define ZAHAK_ERR_GAME_OVER (-5)
#define ZAHAK_ERR_BAD_LEVEL (-6)
#define ZAHAK_ERR_BAD_BUDGET (-7)
#define ZAHAK_ERR_INTERNAL (-8)
#define ZAHAK_ERR_CANCELLED (-9)

#ifdef __cplusplus
extern "C" {
#endif

// Sets the position to search from as a zero-terminated UTF-8 FEN text (four to six fields; at
// most 255 bytes are read). Returns 0 when accepted, -1 for a null pointer, -2 for a FEN that is
// refused.
ZAHAK_EXPORT int32_t ZahakSetPosition(const char* fen);

// Searches the position set last at `level` (1..7) within `budgetMs` milliseconds and writes the
// best move in UCI text, zero-terminated, into `out` (capacity `capacity` bytes). Writes the
// search score in centipawns from the side to move into `*score` when `score` is not null
// (clamped to ±32767; mates are reported near ±32000). Returns 0 on success, -4 when the buffer
// cannot hold the move and its terminator, another negative code (above) on failure. Nothing is
// written to `out` or `score` on failure.
//
// `budgetMs` is the longest the call may take (values above 60000 count as 60000); level 7 uses
// nearly all of it, lower levels answer sooner.
ZAHAK_EXPORT int32_t ZahakBestMoveAtLevel(int32_t level, int64_t budgetMs, char* out,
                                          int32_t capacity, int16_t* score);

// Analyses the position `fen` (as ZahakSetPosition reads it; the position set by
// ZahakSetPosition is neither used nor changed) with the full engine, not at a level, and writes:
//   `pv`        the principal variation, the best move first: UCI moves separated by one space,
//               zero-terminated, as many whole moves as fit in `capacity` bytes (at least 6,
//               which hold any one move; checked before searching). Every move is legal in turn.
//   `*score`    the score in centipawns from the side to move; a mate in n plies is
//               ±(32000 − n), as in ZahakBestMoveAtLevel
//   `*mateIn`   0 when no mate was found, else the moves to mate: n > 0 when the side to move
//               mates in n moves, n < 0 when it is mated in −n moves
//   `*depth`    the deepest iteration completed (at least 1)
// Each of `score`, `mateIn`, `depth` may be null. Nothing is written on failure.
//
// Limits: the search stops at `maxDepth` plies (0: the engine's deepest, 120) or after
// `budgetMs` milliseconds (0: no time limit), whichever comes first, and the first iteration is
// always completed; with a mate found it stops once the mate is proven. `cancel`, when not null,
// is read about every millisecond during the search (an atomic load): another thread stores a
// non-zero value there to stop the search, and the call then returns ZAHAK_ERR_CANCELLED at once.
// At least one limit (budget, depth or cancel flag) must be given. A depth-limited analysis
// without a time limit gives the same answer on every call.
//
// Returns 0 on success, -1 for a null `fen` or `pv`, -2 for a refused FEN, -4 for a capacity
// below 6, -5 when the side to move has no legal move, -7 for bad limits, -9 when cancelled, -8
// on an internal failure. Calls may run on several threads at once; each has its own tables.
ZAHAK_EXPORT int32_t ZahakAnalyse(const char* fen, int32_t maxDepth, int64_t budgetMs,
                                  const int32_t* cancel, char* pv, int32_t capacity, int32_t* score,
                                  int32_t* mateIn, int32_t* depth);

#ifdef __cplusplus
}
#endif
