#pragma once

#include "board.h"

#include <array>
#include <utility>
#include <vector>

namespace zahak {

// Piece values in centipawns for move ordering and pruning margins (middle game).
constexpr int kPieceValue[7] = {100, 320, 330, 500, 950, 20000, 0};

// Static evaluation in centipawns from the side to move's point of view.
int evaluate(const Board& board);

// The game phase: 24 with all minor and major pieces on the board, 0 with none.
int gamePhase(const Board& board);

// The evaluation's weights, each with a middle-game and an end-game value. Everything the
// evaluation adds up is one of these times a count, except the king-danger curve (fixed).
namespace weight {
enum : int {
    kMaterial = 0,             // by piece type, king last (unused)
    kPst = kMaterial + 6,      // by piece type, then square as drawn from White's side (a8 first)
    kMobility = kPst + 6 * 64, // by piece type: per safe square above the type's usual count
    kDoubled = kMobility + 6,  // a pawn with another of its own in front of it
    kIsolated,                 // a pawn without own pawns on the neighbouring files
    kPassed,                   // a passed pawn, by its rank from its own side (8 entries)
    kConnected = kPassed + 8,  // a pawn defended by a pawn
    kBishopPair,
    kRookOpen,           // a rook on a file without pawns
    kRookSemiOpen,       // a rook on a file with only the opponent's pawns
    kTempo,              // the side to move
    kShelterMissing,     // a file at the king without an own pawn in front of it
    kShelterDistance,    // per rank between the king and its nearest shelter pawn, less one
    kShelterNoEnemyPawn, // a file at the king without an enemy pawn
    kShelterOpenFile,    // a file at the king without any pawn
    kThreatByPawn,       // an opponent's piece attacked by our pawn, by its type (6 entries)
    kThreatByMinor = kThreatByPawn + 6, // attacked by our knight or bishop, by its type (6)
    kThreatByRook = kThreatByMinor + 6, // the opponent's queen attacked by our rook
    kHanging,                           // an opponent's piece (not a pawn) we attack, undefended
    kCount
};
} // namespace weight

struct WeightPair {
    int mg;
    int eg;
};
using Weights = std::array<WeightPair, weight::kCount>;

// The weights the evaluation uses.
const Weights& evalWeights();

// For tuning: the evaluation of `board` from White's side, taken apart into what each weight
// contributes. evaluate() equals (from White's side, up to rounding):
//   scale * ((Σ coef·w.mg + fixedMg) * phase + (Σ coef·w.eg + fixedEg) * (24 − phase)) / 24
struct EvalTrace {
    std::vector<std::pair<int, float>> coefficients; // weight index, White's count minus Black's
    int fixedMg = 0; // what no weight accounts for (the king-danger curve)
    int fixedEg = 0;
    int phase = 0;
    double scale = 1.0; // the scale-down of drawish pawnless endings
    int whiteScore = 0; // evaluate() from White's side
};
void traceEvaluation(const Board& board, EvalTrace& trace);

} // namespace zahak
