#include "report_store.h"

#include <QDateTime>

namespace {

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE reports ("
                         "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "reporter_id INTEGER REFERENCES users(id) ON DELETE SET NULL, "
                         "reported_user_id INTEGER REFERENCES users(id) ON DELETE SET NULL, "
                         "game_id TEXT, reason TEXT NOT NULL, created_at INTEGER NOT NULL)"),
          QStringLiteral("CREATE INDEX reports_by_reporter ON reports (reporter_id, created_at)"),
          QStringLiteral("CREATE TABLE usage_counts ("
                         "event TEXT NOT NULL, page TEXT NOT NULL, count INTEGER NOT NULL, "
                         "PRIMARY KEY (event, page))")}},
    };
    return list;
}

} // namespace

ReportStore::ReportStore(Database& db) : m_db(db) {
    m_db.migrate(QStringLiteral("reports"), migrations());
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
    m_db.exec(QStringLiteral("INSERT INTO usage_counts (event, page, count) VALUES (?, ?, 1) "
                             "ON CONFLICT (event, page) DO UPDATE SET count = usage_counts.count "
                             "+ 1"),
              {event, page});
}

qint64 ReportStore::eventCount(const QString& event, const QString& page) {
    return m_db
        .scalar(QStringLiteral("SELECT count FROM usage_counts WHERE event = ? AND page = ?"),
                {event, page})
        .toLongLong();
}
