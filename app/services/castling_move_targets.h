#pragma once

#include "chess/board_adapter.h"

#include <QList>
#include <optional>
#include <vector>

enum class CastlingHintKind { rookTarget, kingLanding };

struct CastlingHint {
    int square = 0;
    CastlingHintKind kind = CastlingHintKind::rookTarget;

    friend bool operator==(const CastlingHint&, const CastlingHint&) = default;
};

// Castling by dropping the king onto its own rook, and the castling hints on the board.
class CastlingMoveTargets {
public:
    // The board move to play: a move the rules do not know that puts the king on its own
    // castling rook becomes that castling; anything else is returned unchanged.
    static chess::BoardMove resolve(const chess::Game& game, const chess::BoardMove& move);
    // The offered moves plus king-onto-rook for every legal castling.
    static std::vector<chess::BoardMove> expandForUi(const chess::Game& game,
                                                     const std::vector<chess::BoardMove>& moves);
    // Rook targets and king landings of the castlings that involve the selected square,
    // on the user's turn only.
    static QList<CastlingHint> hintsForUi(const chess::Game& game, chess::PlayState playState,
                                          std::optional<int> selectedSquare);
};
