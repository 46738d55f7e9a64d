#pragma once

#include "http_server.h"

class GameService;

// POST "/api/v1/reports" (201; at most maxReportsPerHour per reporter) and POST "/api/send"
// (usage events counted by name and page; 429 beyond the service's allowance per address).
void addFeedbackRoutes(GameService& service, HttpServer& http);

constexpr int maxReportsPerHour = 10;
