#pragma once

#include "chess/board_adapter.h"
#include "features/game/game_enums.h"
#include "services/san_formatter.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The game on the board as every part of the game controller sees it: the mode, the position
// with its moves, the side the user plays, the end and the SAN list the move list shows, and the
// two ways a part tells the screen about a change. The controller owns it; the online session
// and the local bot work on it.
struct GameOnBoard {
    GameMode mode = GameMode::local;
    std::shared_ptr<chess::Game> game = std::make_shared<chess::Game>();
    chess::BoardViewState state; // for `playerSide`, derived from `game` after every change
    int playerSide = 0;          // 0 White, 1 Black
    std::optional<QString> result;
    std::optional<QString> reason;
    SanFormatter san;
    QStringList sanMoves;

    // Set by the controller: something changed; a move deserves a sound.
    std::function<void()> changed = [] {};
    std::function<void(MoveSoundKind)> moveMade = [](MoveSoundKind) {};

    // A new standard game for White without a result or moves. The mode stays.
    void reset();
    void recomputeState();
};
