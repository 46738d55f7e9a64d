/*
 * Resets the shared board to a new game and rebuilds the view state for the user's side.
 */
#include "features/game/live_game.h"

void GameOnBoard::reset() {
    playerSide = 0;
    game = std::make_shared<chess::Game>();
    recomputeState();
    result.reset();
    reason.reset();
    sanMoves = san.format({});
}

void GameOnBoard::recomputeState() {
    state = chess::boardViewState(*game, static_cast<chess::Color>(playerSide));
}
