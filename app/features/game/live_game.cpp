#include "features/game/live_game.h"

void LiveGame::reset() {
    playerSide = 0;
    game = std::make_shared<chess::Game>();
    recomputeState();
    result.reset();
    reason.reset();
    sanMoves = san.format({});
}

void LiveGame::recomputeState() {
    state = chess::boardViewState(*game, static_cast<chess::Color>(playerSide));
}
