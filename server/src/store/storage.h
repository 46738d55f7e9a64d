#pragma once

#include "auth/refresh_sessions.h"
#include "rating/rating_store.h"
#include "realtime/live_game_store.h"
#include "store/account_store.h"
#include "store/database.h"
#include "store/game_store.h"
#include "store/offline_upload_log.h"
#include "store/preference_store.h"
#include "store/report_store.h"

#include <QByteArray>
#include <chrono>

// What every connection's stores are made with.
struct StorageSettings {
    DatabaseUrl database;
    QByteArray signingSecret; // keys the refresh credentials' successors
    qint64 refreshGraceMs = RefreshSessions::defaultGraceMs;
    qsizetype usageRows = 10000;
    // For tests: every statement waits this long first (not the migrations), as on a slow disk.
    std::chrono::milliseconds statementDelay{0};
};

// The service's stores over one connection of their own. Made, used and destroyed on one thread
// (a connection is used only on the thread that opened it); the first one made brings the schema
// up to date. Throws DatabaseError when the database cannot be opened or migrated.
struct Storage {
    explicit Storage(const StorageSettings& settings);

    Database db;
    AccountStore accounts{db};
    RatingStore ratings{db};
    GameStore games{db};
    OfflineUploadLog offlineUploads{db};
    RefreshSessions sessions;
    PreferenceStore preferences{db};
    ReportStore reports;
    LiveGameStore liveGames{db};
};
