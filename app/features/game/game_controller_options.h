#pragma once

#include "features/game/game_clock.h"
#include "services/ws_client.h"

#include <chrono>

// Delays, limits and the clock of a game controller; the defaults are the program's own values.
struct GameControllerOptions {
    using Clock = GameClock::Clock;

    WsClientOptions ws;
    Clock clock = [] { return std::chrono::steady_clock::now(); }; // runs the shown clocks
    std::chrono::milliseconds tickInterval{200};                   // redraws of the running clock
    std::chrono::milliseconds firstTokenLimit{5000};               // token for initOnline
    std::chrono::milliseconds reconnectTokenLimit{4000};
    std::chrono::milliseconds connectLimit{8000};
};
