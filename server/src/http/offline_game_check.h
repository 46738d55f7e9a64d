#pragma once

#include "http_message.h"
#include "store/game_store.h"

#include <variant>

// Reads an offline bot game as the client uploads it ("client_game_id", "bot_level", "moves",
// "started_at", "ended_at", optional "end_reason") into the game to store for `userId`, who
// played White against the bot. Every refusal is a 400 whose body depends only on the problem,
// so that the same bad game always gets the same answer.
std::variant<FinishedGame, ServiceResponse> readOfflineGame(const Json& draft, qint64 userId);
