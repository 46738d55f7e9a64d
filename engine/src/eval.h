#pragma once

#include "board.h"

namespace zahak {

// Piece values in centipawns for move ordering and pruning margins (middle game).
constexpr int kPieceValue[7] = {100, 320, 330, 500, 950, 20000, 0};

// Static evaluation in centipawns from the side to move's point of view.
int evaluate(const Board& board);

// The game phase: 24 with all minor and major pieces on the board, 0 with none.
int gamePhase(const Board& board);

} // namespace zahak
