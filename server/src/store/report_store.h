#pragma once

#include "database.h"

#include <QString>

// Player reports, kept for whoever moderates the service, and usage counts.
class ReportStore {
public:
    // Keeps usage counts for at most `maxUsageRows` (event, page) pairs.
    explicit ReportStore(Database& db, qsizetype maxUsageRows = 10000);

    void add(qint64 reporterId, qint64 reportedUserId, const QString& gameId,
             const QString& reason);
    // Reports `reporterId` made since `sinceMs` (milliseconds since the epoch).
    int countSince(qint64 reporterId, qint64 sinceMs);

    // One more event named `event` on page `page` (no address, no id of the sender). A new pair
    // beyond the table's bound pushes out the pairs counted least recently.
    void countEvent(const QString& event, const QString& page);
    qint64 eventCount(const QString& event, const QString& page);
    qsizetype usageRowCount();

private:
    Database& m_db;
    qsizetype m_maxUsageRows;
};
