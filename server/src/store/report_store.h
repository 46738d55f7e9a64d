#pragma once

#include "database.h"

#include <QString>

// Player reports, kept for whoever moderates the service, and usage counts.
class ReportStore {
public:
    explicit ReportStore(Database& db);

    void add(qint64 reporterId, qint64 reportedUserId, const QString& gameId,
             const QString& reason);
    // Reports `reporterId` made since `sinceMs` (milliseconds since the epoch).
    int countSince(qint64 reporterId, qint64 sinceMs);

    // One more event named `event` on page `page` (no address, no id of the sender).
    void countEvent(const QString& event, const QString& page);
    qint64 eventCount(const QString& event, const QString& page);

private:
    Database& m_db;
};
