#pragma once

#include "http_server.h"

class GameService;

// POST "/api/v1/me/games/offline", GET "/api/v1/me/games", "/api/v1/me/games/{id}" (one of the
// caller's games with its moves) and "/api/v1/me/opponents".
void addGameRoutes(GameService& service, HttpServer& http);
