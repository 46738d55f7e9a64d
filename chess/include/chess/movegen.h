#pragma once

#include "chess/position.h"

#include <cstdint>

namespace chess {

// No position has more legal moves than this (the known maximum is 218).
inline constexpr int MaxMoves = 256;

// Which legal moves to generate. Captures (en passant and capturing promotions included)
// and Quiets (everything else: pushes, quiet promotions, castling) split All in two.
enum class GenType { All, Captures, Quiets };

// Writes the legal moves of the side to move into `out`, which must have room for MaxMoves,
// and returns the end of the written range. Order: king moves, pawn moves, knights, diagonal
// moves of bishops and queens, straight moves of rooks and queens, then castling (king side
// before queen side).
template <GenType T = GenType::All> Move* generate(const Position& pos, Move* out);

extern template Move* generate<GenType::All>(const Position&, Move*);
extern template Move* generate<GenType::Captures>(const Position&, Move*);
extern template Move* generate<GenType::Quiets>(const Position&, Move*);

// A fixed array of legal moves, filled on construction.
template <GenType T = GenType::All> class MoveListOf {
public:
    explicit MoveListOf(const Position& pos) : m_end(generate<T>(pos, m_moves)) {}
    const Move* begin() const { return m_moves; }
    const Move* end() const { return m_end; }
    int size() const { return static_cast<int>(m_end - m_moves); }
    bool empty() const { return m_end == m_moves; }
    Move operator[](int i) const { return m_moves[i]; }
    bool contains(Move m) const {
        for (Move x : *this)
            if (x == m) return true;
        return false;
    }

private:
    Move m_moves[MaxMoves];
    Move* m_end;
};
using MoveList = MoveListOf<GenType::All>;

// Whether m is a legal move of pos (for moves from elsewhere, such as a hash table).
inline bool isLegal(const Position& pos, Move m) {
    return !m.isNone() && MoveList(pos).contains(m);
}

// Leaf count at `depth`. The last ply is counted from the generated list, not played (as
// perft tools usually count).
std::uint64_t perft(Position& pos, int depth);
// The same count with every leaf move made and unmade.
std::uint64_t perftPlayed(Position& pos, int depth);

} // namespace chess
