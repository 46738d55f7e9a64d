#pragma once

#include "http_server.h"

class GameService;

// POST "/api/v1/me/games/offline", GET "/api/v1/me/games" and "/api/v1/me/opponents".
void addGameRoutes(GameService& service, HttpServer& http);
