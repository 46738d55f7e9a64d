#include "preference_store.h"

#include <QDateTime>

namespace {

const std::vector<Migration>& preferenceMigrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE preferences ("
                         "user_id BIGINT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE, "
                         "document TEXT NOT NULL, updated_at BIGINT NOT NULL)")}},
    };
    return list;
}

} // namespace

PreferenceStore::PreferenceStore(Database& db) : m_db(db) {
    m_db.migrate(QStringLiteral("preferences"), preferenceMigrations());
}

QByteArray PreferenceStore::document(qint64 userId) {
    const QVariant stored =
        m_db.scalar(QStringLiteral("SELECT document FROM preferences WHERE user_id = ?"), {userId});
    return stored.isValid() ? stored.toString().toUtf8() : QByteArray("{}");
}

QByteArray PreferenceStore::documentForUpdate(qint64 userId) {
    // A row to lock even before the first change: the empty document, as good as none.
    m_db.exec(QStringLiteral("INSERT INTO preferences (user_id, document, updated_at) VALUES (?, "
                             "'{}', ?) ON CONFLICT (user_id) DO NOTHING"),
              {userId, QDateTime::currentMSecsSinceEpoch()});
    const QVariant stored = m_db.scalar(
        QStringLiteral("SELECT document FROM preferences WHERE user_id = ?") + m_db.rowLock(),
        {userId});
    return stored.isValid() ? stored.toString().toUtf8() : QByteArray("{}");
}

void PreferenceStore::setDocument(qint64 userId, const QByteArray& json) {
    m_db.exec(QStringLiteral("INSERT INTO preferences (user_id, document, updated_at) VALUES (?, "
                             "?, ?) ON CONFLICT (user_id) DO UPDATE SET document = "
                             "excluded.document, updated_at = excluded.updated_at"),
              {userId, QString::fromUtf8(json), QDateTime::currentMSecsSinceEpoch()});
}
