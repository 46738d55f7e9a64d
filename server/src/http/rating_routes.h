#pragma once

#include "http_server.h"

class GameService;

// GET "/api/v1/me/ratings" and "/api/v1/leaderboard".
void addRatingRoutes(GameService& service, HttpServer& http);
