#pragma once

#include "http_server.h"

// The small web site the client links to: "/" and "/en" (home), "/ogren" and "/en/learn",
// "/hesap" and "/en/account", and their style sheet. Served from the binary's resources; a
// trailing slash is ignored.
HttpServer::Fallback sitePages();
