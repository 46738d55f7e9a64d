#pragma once

#include "chess/notation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chess {

enum class GameStatus {
    Ongoing,
    Checkmate,
    Stalemate,
    InsufficientMaterial,
    ThreefoldRepetition,
    FiftyMoveRule,
};

// "ongoing", "checkmate", "stalemate", "insufficient", "threefold" or "fifty".
const char* statusName(GameStatus status);

// Neither side can ever mate: K–K, K+minor–K, or kings with bishops that all stand on
// squares of one colour.
bool hasInsufficientMaterial(const Position& pos);

// A game: a position with the moves made from where it started (the standard start or a
// loaded FEN), their SAN, and the end-of-game rules that need the history.
class Game {
public:
    Game();

    // Continues from the FEN with an empty history; on failure nothing changes.
    bool loadFen(std::string_view fen, std::string* error = nullptr);
    std::string fen() const { return m_pos.fen(); }
    const Position& position() const { return m_pos; }
    Color sideToMove() const { return m_pos.sideToMove(); }

    std::vector<Move> legalMoves() const;
    // The legal move with this UCI text, or nothing.
    std::optional<Move> findMove(std::string_view uci) const { return parseUci(m_pos, uci); }

    // Make a move; false, with nothing changed, when it is not legal here.
    bool makeMove(Move m);
    bool makeMove(std::string_view uci);
    // Takes back the last move; false when there is none.
    bool undo();

    const std::vector<Move>& moves() const { return m_moves; }
    const std::vector<std::string>& sanMoves() const { return m_san; }
    std::optional<Move> lastMove() const;

    GameStatus status() const;
    bool isGameOver() const { return status() != GameStatus::Ongoing; }
    bool isCheckmate() const { return status() == GameStatus::Checkmate; }
    bool isStalemate() const { return status() == GameStatus::Stalemate; }
    // "1-0", "0-1", "1/2-1/2", or "*" while the game goes on.
    std::string resultText() const;
    // How many times the current position has stood on the board, this time included.
    int repetitionCount() const;

private:
    std::uint64_t repetitionKey() const;

    Position m_pos;
    std::vector<Move> m_moves;
    std::vector<UndoInfo> m_undo;
    std::vector<std::string> m_san;
    // One key per position since the start: the key with the en-passant file only when an
    // en-passant capture is really legal.
    std::vector<std::uint64_t> m_keys;
};

} // namespace chess
