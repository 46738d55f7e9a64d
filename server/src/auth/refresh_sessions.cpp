/*
 * Keeps refresh credentials as SHA-256 hex digests in one table and rotates them inside a database
 * transaction. rotate first tries to mark the presented credential used; on success it inserts the
 * HMAC-derived successor in the same family. Otherwise it reads the row: one used within the grace
 * is answered with the family's unused head, found by headAfter walking the successor chain, and
 * any other case deletes the family. The constructor applies the migrations and prunes before any
 * other call.
 */
#include "refresh_sessions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <sodium.h>

namespace {

// Version 2 adds used_at, which rotate needs to measure the grace from the moment of use.
const std::vector<Migration>& sessionMigrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE refresh_tokens ("
                         "token_hash TEXT PRIMARY KEY, "
                         "family TEXT NOT NULL, "
                         "user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
                         "used INTEGER NOT NULL DEFAULT 0, "
                         "expires_at BIGINT NOT NULL)"),
          QStringLiteral("CREATE INDEX refresh_tokens_by_family ON refresh_tokens (family)"),
          QStringLiteral("CREATE INDEX refresh_tokens_by_user ON refresh_tokens (user_id)")}},
        // When a credential was rotated, in milliseconds since the epoch; rows rotated before
        // this column existed have none and get no grace.
        {2, {QStringLiteral("ALTER TABLE refresh_tokens ADD COLUMN used_at BIGINT")}},
    };
    return list;
}

// A chain longer than this within one grace is no overlap of requests.
constexpr int maxChainSteps = 64;

// URL-safe base64 without padding, so a credential needs no escaping in URLs or headers; 32 random
// bytes encode to 43 characters.
constexpr auto kCredentialBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString randomToken() {
    QByteArray bytes(32, '\0');
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(kCredentialBase64));
}

// Only this digest is stored, so the table alone does not give back a usable credential; the
// 64-character hex string is the row's key.
QString hashOf(const QString& token) {
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Expiry is kept in seconds while used_at is in milliseconds; rotate divides its millisecond clock
// by 1000 before comparing expires_at.
qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

RefreshSessions::RefreshSessions(Database& db, const QByteArray& secret, qint64 graceMs)
    : m_db(db),
      // A key of its own, so that no successor is ever a signature of the access tokens.
      m_key(QMessageAuthenticationCode::hash("brevane refresh successor", secret,
                                             QCryptographicHash::Sha256)),
      m_graceMs(graceMs) {
    m_db.migrate(QStringLiteral("sessions"), sessionMigrations());
    prune();
}

// Deterministic for one key: the same token always yields the same successor, which lets headAfter
// recompute a chain and lets every service holding the secret name the same successors.
QString RefreshSessions::successorOf(const QString& token) const {
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(token.toLatin1(), m_key, QCryptographicHash::Sha256)
            .toBase64(kCredentialBase64));
}

// Every row, first or successor, gets a full lifetime from its own insertion, so each rotation
// pushes the family's end 30 days further.
void RefreshSessions::insert(const QString& token, qint64 userId, const QString& family) {
    m_db.exec(QStringLiteral("INSERT INTO refresh_tokens (token_hash, family, user_id, used, "
                             "expires_at) VALUES (?, ?, ?, 0, ?)"),
              {hashOf(token), family, userId, nowSeconds() + lifetimeSeconds});
}

// A second random token serves as the family name, so a family's name is independent of its
// credentials.
QString RefreshSessions::start(qint64 userId) {
    const QString token = randomToken();
    insert(token, userId, randomToken());
    return token;
}

std::optional<QString> RefreshSessions::headAfter(const QString& token, const QString& family) {
    QString next = successorOf(token);
    // Walks successors from the token's own. A missing row, or one of another family, ends the
    // walk with nothing, and the first unused row is the head. Example: A rotated to B and B to C;
    // presenting A finds B used, then C unused, and yields C.
    for (int step = 0; step < maxChainSteps; ++step) {
        QSqlQuery row = m_db.exec(
            QStringLiteral("SELECT family, used FROM refresh_tokens WHERE token_hash = ?"),
            {hashOf(next)});
        if (!row.next() || row.value(0).toString() != family) return std::nullopt;
        if (row.value(1).toInt() == 0) return next;
        next = successorOf(next);
    }
    // After 64 used steps no head is reported, and rotate then deletes the family.
    return std::nullopt;
}

RefreshSessions::Outcome RefreshSessions::rotate(const QString& token) {
    Outcome outcome;
    // An empty token is refused before any database access, with no user named.
    if (token.isEmpty()) {
        outcome.refusal = Refusal::Missing;
        return outcome;
    }
    // The mark, the successor's insert, the reads and any delete all run in one transaction, so
    // the mark and the insert commit or fail together.
    return m_db.transaction([&] {
        const QString hash = hashOf(token);
        const qint64 now = nowMs();
        const qint64 nowS = now / 1000;
        // Marking the credential used is the rotation itself: of two requests presenting it at
        // once, even from two services on one database, exactly one finds it unused.
        QSqlQuery rotated =
            m_db.exec(QStringLiteral("UPDATE refresh_tokens SET used = 1, used_at = ? WHERE "
                                     "token_hash = ? AND used = 0 AND expires_at > ? "
                                     "RETURNING family, user_id"),
                      {now, hash, nowS});
        // A returned row means this call did the rotation; a used or expired credential makes the
        // update match nothing.
        if (rotated.next()) {
            const QString family = rotated.value(0).toString();
            const qint64 userId = rotated.value(1).toLongLong();
            // The result is finished before the next statement runs on the same connection.
            rotated.finish();
            const QString successor = successorOf(token);
            insert(successor, userId, family);
            outcome.rotation = Rotation{userId, successor};
            return outcome;
        }
        rotated.finish();
        QSqlQuery row = m_db.exec(QStringLiteral("SELECT family, user_id, used, used_at FROM "
                                                 "refresh_tokens WHERE token_hash = ?"),
                                  {hash});
        // Unknown covers a hash never issued as well as one whose family was deleted or pruned.
        if (!row.next()) {
            outcome.refusal = Refusal::Unknown;
            return outcome;
        }
        const QString family = row.value(0).toString();
        const qint64 userId = row.value(1).toLongLong();
        const bool used = row.value(2).toInt() != 0;
        const QVariant usedAt = row.value(3);
        row.finish();
        // With graceMs 30000 and used_at 1000000, a repeat at 1020000 is 20000 ms later, within
        // the grace, and gets the head; at 1040000 it falls through and the family is deleted. A
        // used row without used_at never qualifies.
        if (used && !usedAt.isNull() && now - usedAt.toLongLong() <= m_graceMs) {
            // The head is handed out without being rotated, so both overlapping requests end up
            // holding the same credential.
            if (const auto head = headAfter(token, family)) {
                outcome.rotation = Rotation{userId, *head};
                return outcome;
            }
        }
        // Used after the grace (or its chain is gone): theft; unused yet not rotated: lapsed.
        m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE family = ?"), {family});
        // An unused row the update did not match can only have expired; a used one was presented
        // after the grace or its chain could not be followed.
        outcome.refusal = used ? Refusal::Reused : Refusal::Expired;
        outcome.refusedUserId = userId;
        return outcome;
    });
}

// Deletes every row of the token's family, head included; an unknown token matches no family and
// deletes nothing.
void RefreshSessions::revoke(const QString& token) {
    if (token.isEmpty()) return;
    m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE family IN (SELECT family FROM "
                             "refresh_tokens WHERE token_hash = ?)"),
              {hashOf(token)});
}

void RefreshSessions::revokeAll(qint64 userId) {
    m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE user_id = ?"), {userId});
}

// A row expiring exactly now is kept until a later prune, but rotate already refuses it because it
// asks for expires_at greater than now.
void RefreshSessions::prune() {
    m_db.exec(QStringLiteral("DELETE FROM refresh_tokens WHERE expires_at < ?"), {nowSeconds()});
}
