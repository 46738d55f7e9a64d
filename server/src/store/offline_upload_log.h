#pragma once

#include "database.h"

#include <optional>

// When each account uploaded its offline games over the last day, for the daily quota. Older
// entries are dropped as new ones come in, so the table holds at most a day of uploads.
class OfflineUploadLog {
public:
    static constexpr qint64 dayMs = 24 * 3600 * 1000;

    // Applies the migrations. Throws DatabaseError.
    explicit OfflineUploadLog(Database& db);

    // Whether `userId` may upload one more game at `nowMs` (milliseconds since the epoch) with
    // at most `perDay` in any day; nullopt if so, else how many milliseconds until it may.
    std::optional<qint64> waitBeforeNext(qint64 userId, int perDay, qint64 nowMs);
    // Notes an upload of `userId` at `nowMs`.
    void add(qint64 userId, qint64 nowMs);

private:
    Database& m_db;
};
