#pragma once

#include "chess/square.h"

#include <cstdint>

namespace chess {

using Bitboard = std::uint64_t;

enum Color : std::uint8_t { White = 0, Black = 1 };
constexpr Color operator~(Color c) {
    return static_cast<Color>(c ^ 1);
}

enum PieceType : std::uint8_t { Pawn = 0, Knight, Bishop, Rook, Queen, King, NoPieceType };

// A coloured piece: White pawn 0 … White king 5, Black pawn 6 … Black king 11.
enum Piece : std::uint8_t { NoPiece = 12 };
constexpr Piece makePiece(Color c, PieceType t) {
    return static_cast<Piece>(c * 6 + t);
}
constexpr Color colorOf(Piece p) {
    return p >= 6 ? Black : White;
}
constexpr PieceType typeOf(Piece p) {
    return static_cast<PieceType>(p % 6);
}

constexpr Square NoSquare = -1;

// Squares: a8 = 0 … h8 = 7, a7 = 8 … h1 = 63, so the row is square / 8 (0 = rank 8).
namespace sq {
enum : int {
    a8,
    b8,
    c8,
    d8,
    e8,
    f8,
    g8,
    h8,
    a7,
    b7,
    c7,
    d7,
    e7,
    f7,
    g7,
    h7,
    a6,
    b6,
    c6,
    d6,
    e6,
    f6,
    g6,
    h6,
    a5,
    b5,
    c5,
    d5,
    e5,
    f5,
    g5,
    h5,
    a4,
    b4,
    c4,
    d4,
    e4,
    f4,
    g4,
    h4,
    a3,
    b3,
    c3,
    d3,
    e3,
    f3,
    g3,
    h3,
    a2,
    b2,
    c2,
    d2,
    e2,
    f2,
    g2,
    h2,
    a1,
    b1,
    c1,
    d1,
    e1,
    f1,
    g1,
    h1,
};
} // namespace sq

constexpr int fileOf(Square s) {
    return s & 7;
}
// 0 for rank 1 … 7 for rank 8.
constexpr int rankOf(Square s) {
    return 7 - (s >> 3);
}
constexpr Square makeSquare(int file, int rank) {
    return (7 - rank) * 8 + file;
}

// Castling rights as a 4-bit set.
enum CastlingRights : std::uint8_t {
    NoCastling = 0,
    WhiteKingSide = 1,
    WhiteQueenSide = 2,
    BlackKingSide = 4,
    BlackQueenSide = 8,
    AllCastling = 15,
};

// A move in 16 bits: from (bits 0-5), to (bits 6-11), kind (bits 12-15). The value 0 is "no
// move" (a8a8 is never a move). Castling is stored as the king's move (e1g1).
class Move {
public:
    enum Kind : std::uint8_t {
        Quiet = 0,
        DoublePush = 1,
        KingCastle = 2,
        QueenCastle = 3,
        Capture = 4,
        EnPassant = 5,
        PromoKnight = 8,
        PromoBishop = 9,
        PromoRook = 10,
        PromoQueen = 11,
        PromoKnightCapture = 12,
        PromoBishopCapture = 13,
        PromoRookCapture = 14,
        PromoQueenCapture = 15,
    };

    constexpr Move() = default;
    constexpr Move(Square from, Square to, Kind kind = Quiet)
        : m_data(static_cast<std::uint16_t>(from | (to << 6) | (kind << 12))) {}
    static constexpr Move fromRaw(std::uint16_t raw) {
        Move m;
        m.m_data = raw;
        return m;
    }

    constexpr Square from() const { return m_data & 63; }
    constexpr Square to() const { return (m_data >> 6) & 63; }
    constexpr Kind kind() const { return static_cast<Kind>(m_data >> 12); }
    constexpr std::uint16_t raw() const { return m_data; }
    constexpr bool isNone() const { return m_data == 0; }
    constexpr explicit operator bool() const { return m_data != 0; }

    // Captures include en passant and capturing promotions.
    constexpr bool isCapture() const { return (kind() & 4) != 0; }
    constexpr bool isPromotion() const { return (kind() & 8) != 0; }
    constexpr bool isCastling() const { return kind() == KingCastle || kind() == QueenCastle; }
    constexpr bool isEnPassant() const { return kind() == EnPassant; }
    // Knight, Bishop, Rook or Queen for a promotion; NoPieceType otherwise.
    constexpr PieceType promotion() const {
        return isPromotion() ? static_cast<PieceType>(Knight + (kind() & 3)) : NoPieceType;
    }

    friend constexpr bool operator==(Move a, Move b) { return a.m_data == b.m_data; }

private:
    std::uint16_t m_data = 0;
};

} // namespace chess
