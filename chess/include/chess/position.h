#pragma once

#include "chess/bitboard.h"

#include <optional>
#include <string>
#include <string_view>

namespace chess {

namespace zobrist {
extern std::uint64_t pieceSquare[12][64];
extern std::uint64_t castling[16];
extern std::uint64_t enPassantFile[8];
extern std::uint64_t sideToMove; // mixed in when Black is to move
} // namespace zobrist

// What make() saves so that unmake() can restore the position exactly.
struct UndoInfo {
    std::uint64_t key;
    Piece captured;
    std::uint8_t castling;
    std::int8_t enPassant;
    std::uint16_t halfmoveClock;
};

inline constexpr std::string_view StartFen =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A chess position: bitboards by piece type and colour plus a square-to-piece table, the
// side to move, castling rights, en-passant square, move counters and a Zobrist key kept up
// to date by make/unmake. It is a small value type: copying it is a valid way to make moves.
class Position {
public:
    // The standard starting position.
    Position();

    // Parses a FEN (four to six fields). Any text is safe to pass: on failure it returns
    // nothing and, when `error` is given, a one-line reason. Positions the rules cannot play
    // from are refused: a king missing or doubled, pawns on the first or last rank, the side
    // not to move in check, more pieces than a side can have, castling rights without the
    // king and rook at home, an en-passant square no pawn just passed.
    static std::optional<Position> fromFen(std::string_view fen, std::string* error = nullptr);
    // FEN with all six fields; the en-passant square is written after every double push.
    std::string fen() const;

    Bitboard pieces() const { return m_byColor[White] | m_byColor[Black]; }
    Bitboard pieces(Color c) const { return m_byColor[c]; }
    Bitboard pieces(PieceType t) const { return m_byType[t]; }
    Bitboard pieces(Color c, PieceType t) const { return m_byColor[c] & m_byType[t]; }
    Bitboard pieces(Color c, PieceType t1, PieceType t2) const {
        return m_byColor[c] & (m_byType[t1] | m_byType[t2]);
    }
    Piece pieceOn(Square s) const { return static_cast<Piece>(m_board[s]); }
    Square kingSquare(Color c) const { return lsb(pieces(c, King)); }

    Color sideToMove() const { return m_side; }
    std::uint8_t castlingRights() const { return m_castling; }
    // The square a pawn passed over on the last move (a double push), or NoSquare.
    Square enPassantSquare() const { return m_enPassant; }
    int halfmoveClock() const { return m_halfmoveClock; }
    int fullmoveNumber() const { return m_fullmoveNumber; }
    // Zobrist key of placement, side to move, castling rights and the en-passant file; the
    // file counts only when a pawn of the side to move stands ready to capture there.
    std::uint64_t key() const { return m_key; }

    // Pieces of both colours that attack s, given the occupancy.
    Bitboard attackersTo(Square s, Bitboard occupied) const;
    bool isSquareAttacked(Square s, Color by) const { return isSquareAttacked(s, by, pieces()); }
    bool isSquareAttacked(Square s, Color by, Bitboard occupied) const;
    Bitboard checkers() const;
    bool inCheck() const { return checkers() != 0; }

    // Plays a move that is legal in this position (as produced by the generator).
    void make(Move m, UndoInfo& undo);
    void unmake(Move m, const UndoInfo& undo);
    // Passes the turn (for null-move search); not allowed while in check.
    void makeNull(UndoInfo& undo);
    void unmakeNull(const UndoInfo& undo);

    // The square of the rook that takes part in a castling move.
    static Square castlingRookSquare(Move m);

    // The key computed from scratch; equals key() in a consistent position.
    std::uint64_t computeKey() const;

    friend bool operator==(const Position& a, const Position& b);

private:
    struct EmptyTag {};
    explicit Position(EmptyTag) {}
    void put(Piece p, Square s);
    void remove(Square s);
    void move(Square from, Square to);
    bool enPassantCapturable() const;

    Bitboard m_byType[6] = {};
    Bitboard m_byColor[2] = {};
    std::uint8_t m_board[64];
    Color m_side = White;
    std::uint8_t m_castling = NoCastling;
    std::int8_t m_enPassant = NoSquare;
    std::uint16_t m_halfmoveClock = 0;
    int m_fullmoveNumber = 1;
    std::uint64_t m_key = 0;
};

} // namespace chess
