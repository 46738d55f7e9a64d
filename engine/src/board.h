#pragma once

// The engine's view of a chess position: a thin layer over the rules library, so the search and
// the evaluation speak in bitboards, piece types and compact moves.

#include <chess/movegen.h>
#include <chess/position.h>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zahak {

using Bitboard = std::uint64_t;

enum Color : int { kWhite = 0, kBlack = 1 };
enum PieceType : int { kPawn = 0, kKnight, kBishop, kRook, kQueen, kKing, kNoPiece };

inline Color operator~(Color c) {
    return Color(c ^ 1);
}

// A move packed in 32 bits; 0 is "no move".
using Move = std::uint32_t;
constexpr Move kNoMove = 0;

struct MoveList {
    Move moves[256];
    int size = 0;
    void push(Move m) { moves[size++] = m; }
};

inline int popLsb(Bitboard& b) {
    const int s = __builtin_ctzll(b);
    b &= b - 1;
    return s;
}
inline int popCount(Bitboard b) {
    return __builtin_popcountll(b);
}
inline int lsb(Bitboard b) {
    return __builtin_ctzll(b);
}

// A position with make/unmake. Wraps the rules library's position; copyable.
class Board {
public:
    explicit Board(const chess::Position& pos) : m_pos(pos) {}
    static std::optional<Board> fromFen(std::string_view fen);
    const chess::Position& position() const { return m_pos; }
    std::string fen() const;

    Color sideToMove() const;
    Bitboard pieces(Color c, PieceType t) const;
    Bitboard occupancy(Color c) const;
    Bitboard occupancy() const;
    PieceType pieceOn(int sq) const;
    std::uint64_t key() const;
    int halfmoveClock() const;
    bool inCheck() const;

    void legalMoves(MoveList& out) const;
    // Captures (en passant included) and queen promotions.
    void tacticalMoves(MoveList& out) const;

    void make(Move m);
    void unmake(Move m);
    void makeNull();
    void unmakeNull();

    static int from(Move m);
    static int to(Move m);
    static PieceType promotion(Move m); // kNoPiece when none
    bool isCapture(Move m) const;
    PieceType captured(Move m) const; // kPawn for en passant, kNoPiece for a quiet move
    PieceType moving(Move m) const { return pieceOn(from(m)); }
    bool givesCheck(Move m);
    // Static exchange evaluation of a capture on its target square, in centipawns for the side
    // making it (captures by the least valuable piece first, x-rays included).
    int see(Move m) const;
    static std::string uci(Move m);
    // The legal move with this UCI text, or kNoMove.
    Move parseUci(std::string_view text) const;

private:
    static constexpr int kStack = 320;
    chess::Position m_pos;
    chess::UndoInfo m_undo[kStack];
    int m_top = 0;
};

// The legal move of `pos` with this UCI text, or a null move.
chess::Move findUciMove(const chess::Position& pos, std::string_view text);
std::string uciText(chess::Move m);

Bitboard knightAttacks(int sq);
Bitboard kingAttacks(int sq);
Bitboard pawnAttacks(Color c, int sq);
Bitboard bishopAttacks(int sq, Bitboard occ);
Bitboard rookAttacks(int sq, Bitboard occ);

// Square helpers in the engine's numbering (0 = a8 … 63 = h1, row by row from White's far
// side). rankFromWhite is 0 for the first rank and 7 for the eighth.
inline int fileOf(int sq) {
    return sq & 7;
}
inline int rankFromWhite(int sq) {
    return 7 - (sq >> 3);
}
// Rank counted from the given side's own first rank (0..7).
inline int relativeRank(Color c, int sq) {
    return c == kWhite ? rankFromWhite(sq) : 7 - rankFromWhite(sq);
}

Bitboard fileMask(int file);
// Squares strictly in front of `sq` for `c` on the same file.
Bitboard forwardFileMask(Color c, int sq);
// Squares in front of `sq` for `c` on the same and the adjacent files (passed-pawn span).
Bitboard passedSpanMask(Color c, int sq);

} // namespace zahak
