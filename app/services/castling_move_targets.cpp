/*
 * Lets the player castle by dropping the king onto its own rook. Legal castlings are read from the
 * rules library and kept as the king's move plus the rook's square. That list is then used three
 * ways: to turn such a drop into the king's real move, to add those drops to the moves the board
 * offers, and to mark the squares of castlings that involve the selected piece.
 */
#include "services/castling_move_targets.h"

#include "chess/movegen.h"
#include "services/chess_notation.h"

#include <algorithm>

namespace {

struct Castling {
    chess::BoardMove kingMove; // the king's from- and landing squares
    int rookSquare;
};

// The king's move reaches board form through its UCI text, and the rook square through its
// algebraic name; a castling that either conversion fails on is left out.
std::vector<Castling> legalCastlings(const chess::Game& game) {
    std::vector<Castling> out;
    for (chess::Move m : chess::MoveList(game.position())) {
        if (!m.isCastling()) continue;
        const auto kingMove = chess::boardMoveFromUci(chess::moveToUci(m));
        const auto rook = chess::boardSquare(
            ChessNotation::squareToAlgebraic(chess::Position::castlingRookSquare(m)).toStdString());
        if (kingMove && rook) out.push_back({*kingMove, *rook});
    }
    return out;
}

} // namespace

chess::BoardMove CastlingMoveTargets::resolve(const chess::Game& game,
                                              const chess::BoardMove& move) {
    // A move the rules already accept is kept as it is, so when the rook stands on the king's
    // landing square the ordinary castling move wins.
    if (chess::toLibraryMove(game, move)) return move;
    for (const Castling& c : legalCastlings(game))
        if (c.kingMove.from == move.from && c.rookSquare == move.to) return c.kingMove;
    return move;
}

std::vector<chess::BoardMove>
CastlingMoveTargets::expandForUi(const chess::Game& game,
                                 const std::vector<chess::BoardMove>& moves) {
    std::vector<chess::BoardMove> out = moves;
    for (const Castling& c : legalCastlings(game)) {
        // When the rook stands on the king's landing square, king-onto-rook is the ordinary
        // castling and is already among the moves.
        if (c.rookSquare == c.kingMove.to) continue;
        const bool present = std::any_of(out.begin(), out.end(), [&](const chess::BoardMove& m) {
            return m.from == c.kingMove.from && m.to == c.rookSquare;
        });
        // The added move carries no promotion; the presence check keeps a king-onto-rook move the
        // list already has from being added twice.
        if (!present) out.push_back({c.kingMove.from, c.rookSquare, {}});
    }
    return out;
}

QList<CastlingHint> CastlingMoveTargets::hintsForUi(const chess::Game& game,
                                                    chess::PlayState playState,
                                                    std::optional<int> selectedSquare) {
    QList<CastlingHint> hints;
    if (playState != chess::PlayState::OurTurn || !selectedSquare) return hints;
    for (const Castling& c : legalCastlings(game)) {
        // Selecting either the king or that rook shows the hints: with the king on e1, the rook on
        // h1 and the landing on g1, h1 gets a rook target and g1 a king landing.
        if (c.kingMove.from != *selectedSquare && c.rookSquare != *selectedSquare) continue;
        hints.append({c.rookSquare, CastlingHintKind::rookTarget});
        if (c.rookSquare != c.kingMove.to)
            hints.append({c.kingMove.to, CastlingHintKind::kingLanding});
    }
    return hints;
}
