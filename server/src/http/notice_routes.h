#pragma once

#include "http_server.h"

class GameService;

// GET "/api/v1/version" from "release.json" and GET "/api/v1/announcements" from
// "announcements.json" in the data folder, both read again when the files change.
//
// release.json: {"version": "1.2.0", "build": 40, "download_url": "https://…",
//   "notes": {"en": "…", "tr": "…"}, "min_build": 35, "mandatory": false,
//   "platforms": ["linux", "macos"]}. A client whose build is below "min_build" (or below
//   "build" when "mandatory" is true) must update ("hard"); below "build" it is offered the
//   release ("soft"); otherwise, or for a platform not listed, there is nothing to do.
// announcements.json: an array of {"id", "kind", "title_en", "title_tr", "body_en", "body_tr",
//   "published_at", "published"}; only those with "published" true and "published_at" not in
//   the future are served, newest first.
void addNoticeRoutes(GameService& service, HttpServer& http);
