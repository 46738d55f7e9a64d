#pragma once

#include <stdint.h>

#if defined(_WIN32)
#define ZAHAK_EXPORT __declspec(dllexport)
#else
#define ZAHAK_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Sets the position to search from as a zero-terminated UTF-8 FEN text. Returns 0 when accepted.
ZAHAK_EXPORT int32_t ZahakSetPosition(const char* fen);

// Searches the position set last at `level` (1..7) within `budgetMs` milliseconds and writes the
// best move in UCI text, zero-terminated, into `out` (capacity `capacity` bytes). Writes the
// search score in centipawns from the side to move into `*score` when `score` is not null.
// Returns 0 on success, -4 when the buffer cannot hold the move and its terminator, another
// negative code on failure.
ZAHAK_EXPORT int32_t ZahakBestMoveAtLevel(int32_t level, int64_t budgetMs, char* out,
                                          int32_t capacity, int16_t* score);

#ifdef __cplusplus
}
#endif
