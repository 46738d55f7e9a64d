#pragma once

#include "http_server.h"

class GameService;

// GET and PATCH "/api/v1/me/preferences". The document keeps only the members the client knows,
// each of its type; PATCH merges the members it names into the stored document.
void addPreferenceRoutes(GameService& service, HttpServer& http);
