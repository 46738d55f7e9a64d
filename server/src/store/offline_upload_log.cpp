#include "offline_upload_log.h"

#include <algorithm>

namespace {

const std::vector<Migration>& uploadLogMigrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE offline_uploads ("
                         "user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
                         "uploaded_at BIGINT NOT NULL)"),
          QStringLiteral(
              "CREATE INDEX offline_uploads_by_user ON offline_uploads (user_id, uploaded_at)"),
          QStringLiteral("CREATE INDEX offline_uploads_by_age ON offline_uploads (uploaded_at)")}},
    };
    return list;
}

} // namespace

OfflineUploadLog::OfflineUploadLog(Database& db) : m_db(db) {
    m_db.migrate(QStringLiteral("offline_uploads"), uploadLogMigrations());
}

std::optional<qint64> OfflineUploadLog::waitBeforeNext(qint64 userId, int perDay, qint64 nowMs) {
    if (perDay <= 0) return dayMs;
    // The upload that has to leave the window before another fits in it.
    const QVariant oldest =
        m_db.scalar(QStringLiteral("SELECT uploaded_at FROM offline_uploads WHERE user_id = ? AND "
                                   "uploaded_at > ? ORDER BY uploaded_at DESC LIMIT 1 OFFSET ?"),
                    {userId, nowMs - dayMs, perDay - 1});
    if (!oldest.isValid()) return std::nullopt;
    return std::max<qint64>(1, oldest.toLongLong() + dayMs - nowMs);
}

void OfflineUploadLog::add(qint64 userId, qint64 nowMs) {
    m_db.exec(QStringLiteral("DELETE FROM offline_uploads WHERE uploaded_at <= ?"),
              {nowMs - dayMs});
    m_db.exec(QStringLiteral("INSERT INTO offline_uploads (user_id, uploaded_at) VALUES (?, ?)"),
              {userId, nowMs});
}
