#pragma once

#include <chess/position.h>

// Whether `side` could still checkmate its opponent by some series of legal moves, however
// badly the opponent played: what decides a game whose opponent's flag falls (a loss for the
// opponent when it could, a draw when it could not).
//
// A pawn, rook or queen can always mate, and so can two minor pieces unless they are bishops of
// one square colour. A bare king never can. A lone knight, or bishops of one colour, mate only a
// king hemmed in by its own men: a pawn or any minor piece does that for a knight, and a rook
// too (none of them can take the knight or step into its check); for bishops it takes a pawn, a
// knight or a bishop of the other colour, since a rook or queen beside the cornered king steps
// into the bishop's line and a bishop of the same colour cannot stand on the squares to block.
bool couldCheckmate(const chess::Position& pos, chess::Color side);
