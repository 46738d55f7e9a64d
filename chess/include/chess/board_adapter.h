#pragma once

#include "chess/game.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chess {

// A move as the board view reports it: squares 0..63 from a8 to h1 and, for a promotion,
// the piece letter the player chose ("q", "Q", "n", …; empty for none).
struct BoardMove {
    Square from = NoSquare;
    Square to = NoSquare;
    std::string promotion;

    friend bool operator==(const BoardMove&, const BoardMove&) = default;
};

enum class PlayState { OurTurn, TheirTurn, Finished, Observing };

// What the board view shows of a game for one side.
struct BoardViewState {
    std::array<Piece, 64> squares{}; // contents, a8 .. h1
    Color orientation = White;       // the side seen at the bottom
    Color sideToMove = White;
    std::optional<Square> lastMoveFrom;
    std::optional<Square> lastMoveTo;
    std::optional<Square> checkSquare; // the king in check, or the mated king
    bool checkmate = false;
    PlayState playState = PlayState::Observing;
    // The side's legal moves on its turn (a promotion once per piece), its premoves otherwise.
    std::vector<BoardMove> moves;
    bool movesArePremoves = false;
    std::vector<std::string> history; // SAN of every move made
};

// The view of `game` for `side`; no side means a spectator (`Observing`).
BoardViewState boardViewState(const Game& game, std::optional<Color> side);
// The same contents seen from the other side.
BoardViewState flipped(BoardViewState state);

// The squares each piece of `side` could reach if the pieces in between were ignored: pawn
// pushes (two from the start row) and both diagonal steps, knight and king steps, whole lines
// for sliders, and castling while the right remains. Checked for legality when played.
std::vector<BoardMove> premoves(const Position& pos, Color side);

// The library's legal move for a board move, or nothing when it is not legal.
std::optional<Move> toLibraryMove(const Game& game, const BoardMove& move);
// Makes a board move; false, with nothing changed, when it is not legal.
bool makeBoardMove(Game& game, const BoardMove& move);
BoardMove toBoardMove(Move m);

// 8×8 geometry.
std::optional<Square> boardSquare(std::string_view algebraic);
std::optional<BoardMove> boardMoveFromUci(std::string_view uci);

} // namespace chess
