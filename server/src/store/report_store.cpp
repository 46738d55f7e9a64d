#include "report_store.h"

#include <QDateTime>
#include <algorithm>

namespace {

const std::vector<Migration>& reportMigrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE reports ("
                         "id {identity}, "
                         "reporter_id BIGINT REFERENCES users(id) ON DELETE SET NULL, "
                         "reported_user_id BIGINT REFERENCES users(id) ON DELETE SET NULL, "
                         "game_id TEXT, reason TEXT NOT NULL, created_at BIGINT NOT NULL)"),
          QStringLiteral("CREATE INDEX reports_by_reporter ON reports (reporter_id, created_at)"),
          QStringLiteral("CREATE TABLE usage_counts ("
                         "event TEXT NOT NULL, page TEXT NOT NULL, count BIGINT NOT NULL, "
                         "PRIMARY KEY (event, page))")}},
        {2,
         {QStringLiteral("ALTER TABLE usage_counts ADD COLUMN last_counted_at BIGINT NOT NULL "
                         "DEFAULT 0"),
          QStringLiteral("CREATE INDEX usage_counts_by_age ON usage_counts (last_counted_at)")}},
    };
    return list;
}

} // namespace

ReportStore::ReportStore(Database& db, qsizetype maxUsageRows)
    : m_db(db), m_maxUsageRows(std::max<qsizetype>(1, maxUsageRows)) {
    m_db.migrate(QStringLiteral("reports"), reportMigrations());
}

void ReportStore::add(qint64 reporterId, qint64 reportedUserId, const QString& gameId,
                      const QString& reason) {
    m_db.exec(QStringLiteral("INSERT INTO reports (reporter_id, reported_user_id, game_id, "
                             "reason, created_at) VALUES (?, ?, ?, ?, ?)"),
              {reporterId, reportedUserId, gameId.isEmpty() ? QVariant() : QVariant(gameId), reason,
               QDateTime::currentMSecsSinceEpoch()});
}

int ReportStore::countSince(qint64 reporterId, qint64 sinceMs) {
    return m_db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM reports WHERE reporter_id = ? AND "
                               "created_at >= ?"),
                {reporterId, sinceMs})
        .toInt();
}

void ReportStore::countEvent(const QString& event, const QString& page) {
    m_db.transaction([&] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        m_db.exec(QStringLiteral("INSERT INTO usage_counts (event, page, count, last_counted_at) "
                                 "VALUES (?, ?, 1, ?) ON CONFLICT (event, page) DO UPDATE SET "
                                 "count = usage_counts.count + 1, last_counted_at = ?"),
                  {event, page, now, now});
        const qsizetype excess = usageRowCount() - m_maxUsageRows;
        if (excess <= 0) return;
        m_db.exec(QStringLiteral("DELETE FROM usage_counts WHERE (event, page) IN (SELECT event, "
                                 "page FROM usage_counts WHERE NOT (event = ? AND page = ?) "
                                 "ORDER BY last_counted_at, event, page LIMIT ?)"),
                  {event, page, excess});
    });
}

qsizetype ReportStore::usageRowCount() {
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM usage_counts")).toLongLong();
}

qint64 ReportStore::eventCount(const QString& event, const QString& page) {
    return m_db
        .scalar(QStringLiteral("SELECT count FROM usage_counts WHERE event = ? AND page = ?"),
                {event, page})
        .toLongLong();
}
