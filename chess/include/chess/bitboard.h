/*
 * Bit-set helpers for a 64-square board where bit 0 is a8, bit 7 is h8 and bit 63 is h1, so rank 8
 * is the lowest byte and north means shifting right. The one-step shifts mask out the squares that
 * wrap round to the far file. Knight, king, pawn, line and slider attacks are read from per-square
 * tables declared extern here, and those tables must be filled before the first lookup. Slider
 * lookups turn the occupancy into an index into each square's attack list.
 */
#pragma once

#include "chess/types.h"

#include <bit>

namespace chess {

constexpr Bitboard bit(Square s) {
    return Bitboard{1} << s;
}
inline int popCount(Bitboard b) {
    return std::popcount(b);
}
inline Square lsb(Bitboard b) {
    // An empty set gives 64, so callers must pass a non-empty set.
    return std::countr_zero(b);
}
inline Square popLsb(Bitboard& b) {
    const Square s = lsb(b);
    // Clears the lowest set bit: 0b1100 becomes 0b1000.
    b &= b - 1;
    return s;
}
constexpr bool moreThanOne(Bitboard b) {
    // False for an empty set and for a single bit.
    return (b & (b - 1)) != 0;
}

constexpr Bitboard FileA = 0x0101010101010101ULL;
constexpr Bitboard FileH = FileA << 7;
// Rows counted from the top of the board: Row8 holds a8..h8.
constexpr Bitboard Rank8 = 0xFFULL;
constexpr Bitboard Rank7 = Rank8 << 8;
constexpr Bitboard Rank6 = Rank8 << 16;
constexpr Bitboard Rank5 = Rank8 << 24;
constexpr Bitboard Rank4 = Rank8 << 32;
constexpr Bitboard Rank3 = Rank8 << 40;
constexpr Bitboard Rank2 = Rank8 << 48;
constexpr Bitboard Rank1 = Rank8 << 56;
// The low byte 0xAA sets b8, d8, f8 and h8, and the bytes alternate rank by rank.
constexpr Bitboard DarkSquares = 0x55AA55AA55AA55AAULL;
constexpr Bitboard LightSquares = ~DarkSquares;

// Towards rank 8 is a lower square number.
constexpr Bitboard shiftNorth(Bitboard b) {
    return b >> 8;
}
constexpr Bitboard shiftSouth(Bitboard b) {
    return b << 8;
}
constexpr Bitboard shiftEast(Bitboard b) {
    // Moving east adds 1, so h8 (7) would land on a7 (8); the FileA mask drops it.
    return (b << 1) & ~FileA;
}
constexpr Bitboard shiftWest(Bitboard b) {
    return (b >> 1) & ~FileH;
}

template <Color C> constexpr Bitboard pawnPush(Bitboard b) {
    return C == White ? shiftNorth(b) : shiftSouth(b);
}
template <Color C> constexpr Bitboard pawnAttacksSet(Bitboard b) {
    if constexpr (C == White)
        return ((b >> 7) & ~FileA) | ((b >> 9) & ~FileH);
    else
        return ((b << 9) & ~FileA) | ((b << 7) & ~FileH);
}

namespace detail {

struct SliderTable {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* attacks;
    unsigned shift;
};

extern SliderTable rookTable[64];
extern SliderTable bishopTable[64];
extern Bitboard knightAttacks[64];
extern Bitboard kingAttacks[64];
extern Bitboard pawnAttacks[2][64];
extern Bitboard between[64][64];
extern Bitboard line[64][64];

// pext packs the occupied bits under the mask into the low bits, while the fallback multiplies and
// shifts. The two give different indices, so `attacks` must be laid out for whichever branch this
// build compiles.
inline unsigned sliderIndex(const SliderTable& t, Bitboard occupied) {
#if defined(__BMI2__)
    return static_cast<unsigned>(__builtin_ia32_pext_di(occupied, t.mask));
#else
    return static_cast<unsigned>(((occupied & t.mask) * t.magic) >> t.shift);
#endif
}

} // namespace detail

inline Bitboard knightAttacks(Square s) {
    return detail::knightAttacks[s];
}
inline Bitboard kingAttacks(Square s) {
    return detail::kingAttacks[s];
}
// Squares a pawn of colour c on s attacks.
inline Bitboard pawnAttacks(Color c, Square s) {
    return detail::pawnAttacks[c][s];
}
inline Bitboard rookAttacks(Square s, Bitboard occupied) {
    const auto& t = detail::rookTable[s];
    return t.attacks[detail::sliderIndex(t, occupied)];
}
inline Bitboard bishopAttacks(Square s, Bitboard occupied) {
    const auto& t = detail::bishopTable[s];
    return t.attacks[detail::sliderIndex(t, occupied)];
}
inline Bitboard queenAttacks(Square s, Bitboard occupied) {
    return rookAttacks(s, occupied) | bishopAttacks(s, occupied);
}
// Squares strictly between a and b on a shared line, empty when they share none.
inline Bitboard betweenBB(Square a, Square b) {
    return detail::between[a][b];
}
// The whole line through a and b (edge to edge), empty when they share none.
inline Bitboard lineBB(Square a, Square b) {
    return detail::line[a][b];
}
inline Bitboard attacksOf(PieceType t, Square s, Bitboard occupied) {
    switch (t) {
    case Knight:
        return knightAttacks(s);
    case Bishop:
        return bishopAttacks(s, occupied);
    case Rook:
        return rookAttacks(s, occupied);
    case Queen:
        return queenAttacks(s, occupied);
    case King:
        return kingAttacks(s);
    // Any other piece type gives an empty set.
    default:
        return 0;
    }
}

} // namespace chess
