/*
 * Builds board view states for QML from a FEN text, from UCI moves played from the start, or by
 * flipping an existing state, each through chess::boardViewState with the viewer colour from
 * sideOf.
 */
#include "features/game/widgets/board_view_states.h"

namespace {

// Any number other than 0 or 1 gives no colour, so -1 and any other value show the board to a
// spectator.
std::optional<chess::Color> sideOf(int side) {
    if (side == 0) return chess::White;
    if (side == 1) return chess::Black;
    return std::nullopt;
}

} // namespace

BoardViewStateValue BoardViewStates::fromFen(const QString& fen, int side) const {
    chess::Game game;
    // A failed load replaces the game with a fresh one, so the start position is shown.
    if (!game.loadFen(fen.toStdString())) game = chess::Game();
    return BoardViewStateValue(chess::boardViewState(game, sideOf(side)));
}

BoardViewStateValue BoardViewStates::fromMoves(const QStringList& uciMoves, int side) const {
    chess::Game game;
    for (const QString& move : uciMoves)
        if (!game.makeMove(move.toStdString())) break;
    return BoardViewStateValue(chess::boardViewState(game, sideOf(side)));
}

BoardViewStateValue BoardViewStates::flipped(const BoardViewStateValue& state) const {
    return BoardViewStateValue(chess::flipped(state.view()));
}
