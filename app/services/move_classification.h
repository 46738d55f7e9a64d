#pragma once

#include <chess/types.h>

// An engine's judgement of a position, seen from White.
struct PositionScore {
    enum class Kind { Centipawns, WhiteMates, BlackMates };
    Kind kind = Kind::Centipawns;
    // Centipawns for White, or the moves until mate (0: mate on the board).
    int value = 0;

    static PositionScore centipawns(int cp) { return {Kind::Centipawns, cp}; }
    static PositionScore mate(chess::Color winner, int moves) {
        return {winner == chess::White ? Kind::WhiteMates : Kind::BlackMates, moves};
    }
    bool operator==(const PositionScore&) const = default;
};

// How much a move gave away, by the drop in the mover's expected score.
enum class MoveClass { Good, Inaccuracy, Mistake, Blunder };

// White's expected score in a position: 1 / (1 + e^(−0.00368208 · cp)) for centipawns, 1 when
// White mates, 0 when Black mates.
double whiteExpectedScore(const PositionScore& score);

// A move by `mover` from a position scored `before` to one scored `after` is an inaccuracy when
// it lowers the mover's expected score by at least 0.1, a mistake from 0.2, a blunder from 0.3.
MoveClass classifyMove(const PositionScore& before, const PositionScore& after, chess::Color mover);
