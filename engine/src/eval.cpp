#include "eval.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace zahak {
namespace {

// A score with a middle-game and an end-game part, blended by the game phase.
struct S {
    int mg = 0;
    int eg = 0;
    constexpr S() = default;
    constexpr S(int m, int e) : mg(m), eg(e) {}
    constexpr S operator+(S o) const { return {mg + o.mg, eg + o.eg}; }
    constexpr S operator-(S o) const { return {mg - o.mg, eg - o.eg}; }
    constexpr S operator*(int k) const { return {mg * k, eg * k}; }
    S& operator+=(S o) {
        mg += o.mg;
        eg += o.eg;
        return *this;
    }
    S& operator-=(S o) {
        mg -= o.mg;
        eg -= o.eg;
        return *this;
    }
};

constexpr int kPhaseWeight[6] = {0, 1, 1, 2, 4, 0};

// The weights, fitted by zahak-texel (tools/zahak_texel.cpp) to self-play games from the hand-set
// weights of the first version (material, piece-square tables built from a few shapes: centre,
// advancement, the king's shelter).
constexpr Weights kWeights = {{
#include "eval_weights.inc"
}};

constexpr S W(int index) {
    return {kWeights[index].mg, kWeights[index].eg};
}

// The table index for a piece of colour c on engine square sq (White reads the board as drawn,
// Black mirrors it vertically).
inline int pstIndex(Color c, int sq) {
    return c == kWhite ? sq : (sq ^ 56);
}

constexpr int kMobilityCentre[6] = {0, 4, 6, 6, 12, 0}; // mobility counted relative to this

// Attack weights per attacking piece type on the king zone, and the danger curve.
constexpr int kAttackWeight[6] = {0, 2, 2, 3, 5, 0};

// What the evaluation adds up, for the tuner; NoTrace costs nothing.
struct NoTrace {
    void add(int, Color, float) {}
};
struct Tracer {
    float coef[weight::kCount]{};
    void add(int index, Color c, float count) { coef[index] += c == kWhite ? count : -count; }
};

Bitboard pawnAttacksAll(Color c, Bitboard pawns) {
    Bitboard out = 0;
    while (pawns)
        out |= pawnAttacks(c, popLsb(pawns));
    return out;
}

// The squares one side attacks: by piece type, and all together.
struct Attacks {
    Bitboard by[6]{};
    Bitboard all = 0;
};

template <class T>
S evalSide(const Board& b, Color us, const Bitboard theirPawnAttacks, int& attackUnits,
           Attacks& ours, T& t) {
    S s{};
    auto add = [&](int index, int count) {
        s += W(index) * count;
        t.add(index, us, float(count));
    };
    const Color them = ~us;
    const Bitboard occ = b.occupancy();
    const Bitboard own = b.occupancy(us);
    const Bitboard ourPawns = b.pieces(us, kPawn);
    const Bitboard theirPawns = b.pieces(them, kPawn);
    const int theirKing = lsb(b.pieces(them, kKing));
    const Bitboard kingZone = kingAttacks(theirKing) | (Bitboard(1) << theirKing);

    int attackers = 0;
    for (int pt = kPawn; pt <= kKing; ++pt) {
        Bitboard bb = b.pieces(us, PieceType(pt));
        while (bb) {
            const int sq = popLsb(bb);
            add(weight::kMaterial + pt, 1);
            add(weight::kPst + pt * 64 + pstIndex(us, sq), 1);
            Bitboard att = 0;
            switch (pt) {
            case kKnight:
                att = knightAttacks(sq);
                break;
            case kBishop:
                att = bishopAttacks(sq, occ);
                break;
            case kRook:
                att = rookAttacks(sq, occ);
                break;
            case kQueen:
                att = bishopAttacks(sq, occ) | rookAttacks(sq, occ);
                break;
            case kPawn:
                att = pawnAttacks(us, sq);
                break;
            case kKing:
                att = kingAttacks(sq);
                break;
            default:
                break;
            }
            ours.by[pt] |= att;
            ours.all |= att;
            if (pt >= kKnight && pt <= kQueen) {
                const int mob = popCount(att & ~own & ~theirPawnAttacks);
                add(weight::kMobility + pt, mob - kMobilityCentre[pt]);
                if (att & kingZone) {
                    ++attackers;
                    attackUnits += kAttackWeight[pt] * popCount(att & kingZone);
                }
            }
            if (pt == kRook) {
                const Bitboard f = fileMask(fileOf(sq));
                if (!(f & ourPawns))
                    add((f & theirPawns) ? weight::kRookSemiOpen : weight::kRookOpen, 1);
            }
            if (pt == kPawn) {
                const Bitboard front = forwardFileMask(us, sq);
                if (front & ourPawns) add(weight::kDoubled, 1);
                const int file = fileOf(sq);
                Bitboard adj = 0;
                if (file > 0) adj |= fileMask(file - 1);
                if (file < 7) adj |= fileMask(file + 1);
                if (!(adj & ourPawns)) add(weight::kIsolated, 1);
                if (!(passedSpanMask(us, sq) & theirPawns) && !(front & ourPawns)) {
                    const int index = weight::kPassed + relativeRank(us, sq);
                    // A passer blocked by any piece is worth half.
                    const int stop = us == kWhite ? sq - 8 : sq + 8;
                    if (stop >= 0 && stop < 64 && ((occ >> stop) & 1)) {
                        s += S{W(index).mg / 2, W(index).eg / 2};
                        t.add(index, us, 0.5f);
                    } else {
                        add(index, 1);
                    }
                }
                if (pawnAttacks(them, sq) & ourPawns) add(weight::kConnected, 1);
            }
        }
    }
    if (popCount(b.pieces(us, kBishop)) >= 2) add(weight::kBishopPair, 1);
    if (attackers < 2) attackUnits = attackUnits / 2; // a lone attacker rarely mates
    return s;
}

// Threats: the opponent's pieces that our pawns or lesser pieces attack, and those we attack that
// nothing defends.
template <class T>
S threats(const Board& b, Color us, const Attacks& ours, const Attacks& theirs, T& t) {
    S s{};
    auto add = [&](int index, int count) {
        s += W(index) * count;
        t.add(index, us, float(count));
    };
    const Color them = ~us;
    for (int pt = kKnight; pt <= kQueen; ++pt) {
        const Bitboard victims = b.pieces(them, PieceType(pt));
        if (!victims) continue;
        if (const int n = popCount(victims & ours.by[kPawn])) add(weight::kThreatByPawn + pt, n);
        if (const int n = popCount(victims & (ours.by[kKnight] | ours.by[kBishop])))
            add(weight::kThreatByMinor + pt, n);
        if (pt == kQueen)
            if (const int n = popCount(victims & ours.by[kRook])) add(weight::kThreatByRook, n);
        if (const int n = popCount(victims & ours.all & ~theirs.all)) add(weight::kHanging, n);
    }
    return s;
}

// King shelter: pawns in front of the king.
template <class T> S shelter(const Board& b, Color us, T& t) {
    S s{};
    auto add = [&](int index, int count) {
        s += W(index) * count;
        t.add(index, us, float(count));
    };
    const int ksq = lsb(b.pieces(us, kKing));
    const Bitboard ourPawns = b.pieces(us, kPawn);
    const Bitboard theirPawns = b.pieces(~us, kPawn);
    const int kf = std::clamp(fileOf(ksq), 1, 6);
    for (int f = kf - 1; f <= kf + 1; ++f) {
        const Bitboard file = fileMask(f);
        const Bitboard mine = file & ourPawns & forwardFileMask(us, ksq - fileOf(ksq) + f);
        if (!mine)
            add(weight::kShelterMissing, 1);
        else {
            // Closest shelter pawn: nearer is better.
            const int sq = us == kWhite ? 63 - __builtin_clzll(mine) : lsb(mine);
            const int dist = std::abs(rankFromWhite(sq) - rankFromWhite(ksq));
            add(weight::kShelterDistance, dist - 1);
        }
        if (!(file & theirPawns)) add(weight::kShelterNoEnemyPawn, 1); // open towards the king
        if (!(file & ourPawns) && !(file & theirPawns)) add(weight::kShelterOpenFile, 1);
    }
    return s;
}

// The evaluation from White's side; `scale` receives the drawish-ending factor applied.
template <class T> int evaluateWhite(const Board& b, T& t, int& fixedMg, double& scale) {
    const Bitboard wpa = pawnAttacksAll(kWhite, b.pieces(kWhite, kPawn));
    const Bitboard bpa = pawnAttacksAll(kBlack, b.pieces(kBlack, kPawn));
    int whiteAttack = 0;
    int blackAttack = 0;
    Attacks white, black;
    S score = evalSide(b, kWhite, bpa, whiteAttack, white, t) -
              evalSide(b, kBlack, wpa, blackAttack, black, t);
    score += threats(b, kWhite, white, black, t) - threats(b, kBlack, black, white, t);

    // King danger grows quadratically with the attack on the king zone; only while queens remain.
    auto danger = [](int units) { return std::min(units * units, 500); };
    fixedMg = 0;
    if (b.pieces(kWhite, kQueen)) fixedMg += danger(whiteAttack);
    if (b.pieces(kBlack, kQueen)) fixedMg -= danger(blackAttack);
    score.mg += fixedMg;
    score += shelter(b, kWhite, t) - shelter(b, kBlack, t);

    const Color us = b.sideToMove();
    score += us == kWhite ? W(weight::kTempo) : S{-W(weight::kTempo).mg, -W(weight::kTempo).eg};
    t.add(weight::kTempo, us, 1.0f);

    const int phase = gamePhase(b);
    int v = (score.mg * phase + score.eg * (24 - phase)) / 24;

    // Drawish material: without pawns, a side up less than a rook cannot usually win.
    scale = 1.0;
    const int wp = popCount(b.pieces(kWhite, kPawn));
    const int bp = popCount(b.pieces(kBlack, kPawn));
    if (v > 0 && wp == 0) {
        const int nonPawn =
            popCount(b.pieces(kWhite, kKnight)) + popCount(b.pieces(kWhite, kBishop)) +
            popCount(b.pieces(kWhite, kRook)) * 2 + popCount(b.pieces(kWhite, kQueen)) * 4;
        if (nonPawn <= 1) {
            v /= 16;
            scale = 1.0 / 16;
        } else if (v < 400) {
            v /= 4;
            scale = 0.25;
        }
    }
    if (v < 0 && bp == 0) {
        const int nonPawn =
            popCount(b.pieces(kBlack, kKnight)) + popCount(b.pieces(kBlack, kBishop)) +
            popCount(b.pieces(kBlack, kRook)) * 2 + popCount(b.pieces(kBlack, kQueen)) * 4;
        if (nonPawn <= 1) {
            v /= 16;
            scale = 1.0 / 16;
        } else if (v > -400) {
            v /= 4;
            scale = 0.25;
        }
    }
    return v;
}

} // namespace

int gamePhase(const Board& b) {
    int phase = 0;
    for (int pt = kKnight; pt <= kQueen; ++pt)
        phase += kPhaseWeight[pt] * (popCount(b.pieces(kWhite, PieceType(pt))) +
                                     popCount(b.pieces(kBlack, PieceType(pt))));
    return std::min(phase, 24);
}

int evaluate(const Board& b) {
    NoTrace none;
    int fixedMg = 0;
    double scale = 1.0;
    const int v = evaluateWhite(b, none, fixedMg, scale);
    return b.sideToMove() == kWhite ? v : -v;
}

const Weights& evalWeights() {
    return kWeights;
}

void traceEvaluation(const Board& b, EvalTrace& trace) {
    Tracer t;
    int fixedMg = 0;
    trace.whiteScore = evaluateWhite(b, t, fixedMg, trace.scale);
    trace.fixedMg = fixedMg;
    trace.fixedEg = 0;
    trace.phase = gamePhase(b);
    trace.coefficients.clear();
    for (int i = 0; i < weight::kCount; ++i)
        if (t.coef[i] != 0.0f) trace.coefficients.emplace_back(i, t.coef[i]);
}

} // namespace zahak
