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

constexpr S kMaterial[6] = {{88, 120}, {320, 300}, {335, 320}, {470, 540}, {980, 1000}, {0, 0}};
constexpr int kPhaseWeight[6] = {0, 1, 1, 2, 4, 0};

// Piece-square tables, written from White's side with a8 first (as the board is drawn).
// Built from a few shapes: centralisation, advancement and the king's shelter.
struct Pst {
    std::array<std::array<S, 64>, 6> t{};
};

constexpr int centre(int file, int rank) {
    // 0 at the corners, 6 at the four central squares.
    const int df = file < 4 ? file : 7 - file;
    const int dr = rank < 4 ? rank : 7 - rank;
    return df + dr;
}

constexpr Pst buildPst() {
    Pst p{};
    for (int sq = 0; sq < 64; ++sq) {
        const int file = sq & 7;
        const int rank = 7 - (sq >> 3); // 0 = first rank
        const int c = centre(file, rank);
        const int fileCentre = file < 4 ? file : 7 - file; // 0..3

        // Pawns: advance, central pawns early; in the end game every step forward counts.
        S pawn{0, 0};
        if (rank >= 1 && rank <= 6) {
            pawn.mg = (rank - 1) * 4 + (fileCentre >= 2 ? (rank - 1) * 5 : 0);
            if (rank == 1 && fileCentre >= 2) pawn.mg -= 10; // unmoved centre pawns
            if (rank == 2 && (file == 5)) pawn.mg -= 5;
            pawn.eg = (rank - 1) * 8 + (rank == 6 ? 30 : 0);
        }
        p.t[kPawn][sq] = pawn;

        // Knights: strongly central, weak on the rim, a little forward.
        S knight{(c - 3) * 9 + (rank >= 3 && rank <= 5 ? 6 : 0), (c - 3) * 8};
        if (rank == 0) knight.mg -= 10;
        p.t[kKnight][sq] = knight;

        // Bishops: mildly central, long diagonals.
        S bishop{(c - 3) * 4, (c - 3) * 4};
        if (file == rank || file == 7 - rank) bishop.mg += 8;
        if (rank == 0) bishop.mg -= 8;
        p.t[kBishop][sq] = bishop;

        // Rooks: the seventh rank, central files in the middle game.
        S rook{fileCentre >= 2 ? 6 : 0, 0};
        if (rank == 6) rook = rook + S{20, 12};
        p.t[kRook][sq] = rook;

        // Queen: stay back early, central later.
        S queen{(c - 3) * 2 - (rank >= 4 ? 6 : 0), (c - 3) * 7};
        p.t[kQueen][sq] = queen;

        // King: sheltered on the first rank in the middle game, central in the end game.
        int kmg = 0;
        if (rank == 0)
            kmg = (file == 1 || file == 2 || file == 6) ? 30 : (file == 0 || file == 7) ? 15 : 0;
        else
            kmg = -15 * rank - (rank == 1 ? 0 : 10);
        if (rank == 0 && (file == 3 || file == 4 || file == 5)) kmg -= 10;
        S king{kmg, (c - 3) * 12};
        p.t[kKing][sq] = king;
    }
    return p;
}

constexpr Pst kPst = buildPst();

// The table index for a piece of colour c on engine square sq (White reads the board as drawn,
// Black mirrors it vertically).
inline int pstIndex(Color c, int sq) {
    return c == kWhite ? sq : (sq ^ 56);
}

constexpr S kMobility[6] = {{0, 0}, {4, 4}, {5, 5}, {2, 4}, {1, 2}, {0, 0}};
constexpr int kMobilityCentre[6] = {0, 4, 6, 6, 12, 0}; // mobility counted relative to this

constexpr S kDoubled{-10, -20};
constexpr S kIsolated{-12, -12};
constexpr S kPassed[8] = {{0, 0}, {2, 8}, {4, 14}, {10, 28}, {22, 50}, {40, 85}, {65, 130}, {0, 0}};
constexpr S kConnected{6, 6};
constexpr S kBishopPair{30, 50};
constexpr S kRookOpen{25, 10};
constexpr S kRookSemiOpen{12, 6};
constexpr S kTempo{12, 6};

// Attack weights per attacking piece type on the king zone, and the danger curve.
constexpr int kAttackWeight[6] = {0, 2, 2, 3, 5, 0};

Bitboard pawnAttacksAll(Color c, Bitboard pawns) {
    Bitboard out = 0;
    while (pawns)
        out |= pawnAttacks(c, popLsb(pawns));
    return out;
}

S evalSide(const Board& b, Color us, const Bitboard theirPawnAttacks, int& attackUnits) {
    S s{};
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
            s += kMaterial[pt] + kPst.t[pt][pstIndex(us, sq)];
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
            default:
                break;
            }
            if (pt >= kKnight && pt <= kQueen) {
                const int mob = popCount(att & ~own & ~theirPawnAttacks);
                s += kMobility[pt] * (mob - kMobilityCentre[pt]);
                if (att & kingZone) {
                    ++attackers;
                    attackUnits += kAttackWeight[pt] * popCount(att & kingZone);
                }
            }
            if (pt == kRook) {
                const Bitboard f = fileMask(fileOf(sq));
                if (!(f & ourPawns)) s += (f & theirPawns) ? kRookSemiOpen : kRookOpen;
            }
            if (pt == kPawn) {
                const Bitboard front = forwardFileMask(us, sq);
                if (front & ourPawns) s += kDoubled;
                const int file = fileOf(sq);
                Bitboard adj = 0;
                if (file > 0) adj |= fileMask(file - 1);
                if (file < 7) adj |= fileMask(file + 1);
                if (!(adj & ourPawns)) s += kIsolated;
                if (!(passedSpanMask(us, sq) & theirPawns) && !(front & ourPawns)) {
                    S bonus = kPassed[relativeRank(us, sq)];
                    // A passer blocked by any piece is worth less.
                    const int stop = us == kWhite ? sq - 8 : sq + 8;
                    if (stop >= 0 && stop < 64 && ((occ >> stop) & 1))
                        bonus = S{bonus.mg / 2, bonus.eg / 2};
                    s += bonus;
                }
                if (pawnAttacks(them, sq) & ourPawns) s += kConnected; // defended by a pawn
            }
        }
    }
    if (popCount(b.pieces(us, kBishop)) >= 2) s += kBishopPair;
    if (attackers < 2) attackUnits = attackUnits / 2; // a lone attacker rarely mates
    return s;
}

// King shelter: pawns in front of the king in the middle game.
int shelter(const Board& b, Color us) {
    const int ksq = lsb(b.pieces(us, kKing));
    const Bitboard ourPawns = b.pieces(us, kPawn);
    const Bitboard theirPawns = b.pieces(~us, kPawn);
    int score = 0;
    const int kf = std::clamp(fileOf(ksq), 1, 6);
    for (int f = kf - 1; f <= kf + 1; ++f) {
        const Bitboard file = fileMask(f);
        const Bitboard mine = file & ourPawns & forwardFileMask(us, ksq - fileOf(ksq) + f);
        if (!mine)
            score -= 20;
        else {
            // Closest shelter pawn: nearer is better.
            const int sq = us == kWhite ? 63 - __builtin_clzll(mine) : lsb(mine);
            const int dist = std::abs(rankFromWhite(sq) - rankFromWhite(ksq));
            score -= (dist - 1) * 8;
        }
        if (!(file & theirPawns)) score -= 8; // open towards the king
        if (!(file & ourPawns) && !(file & theirPawns)) score -= 10;
    }
    return score;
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
    const Bitboard wpa = pawnAttacksAll(kWhite, b.pieces(kWhite, kPawn));
    const Bitboard bpa = pawnAttacksAll(kBlack, b.pieces(kBlack, kPawn));
    int whiteAttack = 0;
    int blackAttack = 0;
    S score = evalSide(b, kWhite, bpa, whiteAttack) - evalSide(b, kBlack, wpa, blackAttack);

    // King danger grows quadratically with the attack on the king zone; only while queens remain.
    auto danger = [](int units) { return std::min(units * units, 500); };
    if (b.pieces(kWhite, kQueen)) score.mg += danger(whiteAttack);
    if (b.pieces(kBlack, kQueen)) score.mg -= danger(blackAttack);
    score.mg += shelter(b, kWhite) - shelter(b, kBlack);

    const Color us = b.sideToMove();
    score += us == kWhite ? kTempo : S{-kTempo.mg, -kTempo.eg};

    const int phase = gamePhase(b);
    int v = (score.mg * phase + score.eg * (24 - phase)) / 24;

    // Drawish material: without pawns, a side up less than a rook cannot usually win.
    const int wp = popCount(b.pieces(kWhite, kPawn));
    const int bp = popCount(b.pieces(kBlack, kPawn));
    if (v > 0 && wp == 0) {
        const int nonPawn =
            popCount(b.pieces(kWhite, kKnight)) + popCount(b.pieces(kWhite, kBishop)) +
            popCount(b.pieces(kWhite, kRook)) * 2 + popCount(b.pieces(kWhite, kQueen)) * 4;
        if (nonPawn <= 1)
            v /= 16;
        else if (v < 400)
            v /= 4;
    }
    if (v < 0 && bp == 0) {
        const int nonPawn =
            popCount(b.pieces(kBlack, kKnight)) + popCount(b.pieces(kBlack, kBishop)) +
            popCount(b.pieces(kBlack, kRook)) * 2 + popCount(b.pieces(kBlack, kQueen)) * 4;
        if (nonPawn <= 1)
            v /= 16;
        else if (v > -400)
            v /= 4;
    }
    return us == kWhite ? v : -v;
}

} // namespace zahak
