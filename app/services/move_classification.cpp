/*
 * whiteExpectedScore maps a score to White's expected result between 0 and 1. classifyMove
 * subtracts the score after the move from the score before it and flips the sign for Black, so a
 * positive drop is always the mover's loss, then sorts that drop into a class.
 */
#include "services/move_classification.h"

#include <cmath>

double whiteExpectedScore(const PositionScore& score) {
    switch (score.kind) {
    case PositionScore::Kind::WhiteMates:
        return 1.0;
    case PositionScore::Kind::BlackMates:
        return 0.0;
    case PositionScore::Kind::Centipawns:
        break;
    }
    return 1.0 / (1.0 + std::exp(-0.00368208 * score.value));
}

MoveClass classifyMove(const PositionScore& before, const PositionScore& after,
                       chess::Color mover) {
    const double sign = mover == chess::White ? 1.0 : -1.0;
    // For example, White moving from +100 to -100 centipawns goes from about 0.591 to 0.409, a
    // drop of 0.182, which is an Inaccuracy.
    const double drop = sign * (whiteExpectedScore(before) - whiteExpectedScore(after));
    if (drop >= 0.3) return MoveClass::Blunder;
    if (drop >= 0.2) return MoveClass::Mistake;
    if (drop >= 0.1) return MoveClass::Inaccuracy;
    return MoveClass::Good;
}
