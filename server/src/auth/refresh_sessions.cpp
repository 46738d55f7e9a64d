#include "refresh_sessions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <sodium.h>

namespace {

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE refresh_tokens ("
                         "token_hash TEXT PRIMARY KEY, "
                         "family TEXT NOT NULL, "
                         "user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
                         "used INTEGER NOT NULL DEFAULT 0, "
                         "expires_at INTEGER NOT NULL)"),
          QStringLiteral("CREATE INDEX refresh_tokens_by_family ON refresh_tokens (family)"),
          QStringLiteral("CREATE INDEX refresh_tokens_by_user ON refresh_tokens (user_id)")}},
    };
    return list;
}

QString randomToken() {
    QByteArray bytes(32, '\0');
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString hashOf(const QString& token) {
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

RefreshSessions::RefreshSessions(Database& db) : m_db(db) {
    m_db.migrate(QStringLiteral("sessions"), migrations());
    m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE expires_at < ?"), {nowSeconds()});
}

QString RefreshSessions::insert(qint64 userId, const QString& family) {
    const QString token = randomToken();
    m_db.exec(QStringLiteral("INSERT INTO refresh_tokens (token_hash, family, user_id, used, "
                             "expires_at) VALUES (?, ?, ?, 0, ?)"),
              {hashOf(token), family, userId, nowSeconds() + lifetimeSeconds});
    return token;
}

QString RefreshSessions::start(qint64 userId) {
    return insert(userId, randomToken());
}

RefreshSessions::Outcome RefreshSessions::rotate(const QString& token) {
    Outcome outcome;
    if (token.isEmpty()) {
        outcome.refusal = Refusal::Missing;
        return outcome;
    }
    return m_db.transaction([&] {
        const QString hash = hashOf(token);
        QSqlQuery row = m_db.exec(QStringLiteral("SELECT family, user_id, used, expires_at FROM "
                                                 "refresh_tokens WHERE token_hash = ?"),
                                  {hash});
        if (!row.next()) {
            outcome.refusal = Refusal::Unknown;
            return outcome;
        }
        const QString family = row.value(0).toString();
        const qint64 userId = row.value(1).toLongLong();
        const bool used = row.value(2).toInt() != 0;
        const qint64 expiresAt = row.value(3).toLongLong();
        row.finish();
        if (used) {
            m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE family = ?"), {family});
            outcome.refusal = Refusal::Reused;
            return outcome;
        }
        if (expiresAt <= nowSeconds()) {
            m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE family = ?"), {family});
            outcome.refusal = Refusal::Expired;
            return outcome;
        }
        m_db.exec(QStringLiteral("UPDATE refresh_tokens SET used = 1 WHERE token_hash = ?"),
                  {hash});
        outcome.rotation = Rotation{userId, insert(userId, family)};
        return outcome;
    });
}

void RefreshSessions::revoke(const QString& token) {
    if (token.isEmpty()) return;
    m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE family IN (SELECT family FROM "
                             "refresh_tokens WHERE token_hash = ?)"),
              {hashOf(token)});
}

void RefreshSessions::revokeAll(qint64 userId) {
    m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE user_id = ?"), {userId});
}
