/*
 * Keeps user accounts in the users table of a Database, whose migrations the constructor applies
 * before any query runs. Each lookup selects the fields in `columns` and passes the query to
 * one(), which maps the first row by that column order. Names and addresses are stored twice, as
 * given and lowercased in the unique *_key columns, which is how lookups and uniqueness checks
 * ignore case.
 */
#include "account_store.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

const std::vector<Migration>& accountMigrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE users ("
                         "id {identity}, "
                         "username TEXT NOT NULL, "
                         "username_key TEXT NOT NULL UNIQUE, "
                         "email TEXT, "
                         "email_key TEXT UNIQUE, "
                         "password_hash TEXT, "
                         "is_guest INTEGER NOT NULL, "
                         "created_at BIGINT NOT NULL)")}},
    };
    return list;
}

// one() reads these by position, 0 to 4, so their order must match it.
const QString columns = QStringLiteral("id, username, is_guest, email, password_hash");

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

AccountStore::AccountStore(Database& db) : m_db(db) {
    m_db.migrate(QStringLiteral("accounts"), accountMigrations());
}

std::optional<Account> AccountStore::one(QSqlQuery query) {
    if (!query.next()) return std::nullopt;
    Account account;
    account.id = query.value(0).toLongLong();
    account.username = query.value(1).toString();
    account.guest = query.value(2).toInt() != 0;
    account.email = query.value(3).toString();
    account.passwordHash = query.value(4).toString();
    return account;
}

std::optional<Account> AccountStore::find(qint64 id) {
    return one(m_db.exec("SELECT " + columns + " FROM users WHERE id = ?", {id}));
}

// Trimming happens only here, so " Alice " finds the account keyed "alice"; a blank login returns
// no account without running a query.
std::optional<Account> AccountStore::findByLogin(const QString& login) {
    const QString key = login.trimmed().toLower();
    if (key.isEmpty()) return std::nullopt;
    return one(m_db.exec(
        "SELECT " + columns + " FROM users WHERE username_key = ? OR email_key = ?", {key, key}));
}

// scalar() returns an invalid QVariant when no row comes back, so a valid one means a matching row
// exists.
bool AccountStore::usernameTaken(const QString& username) {
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM users WHERE username_key = ?"), {username.toLower()})
        .isValid();
}

bool AccountStore::emailTaken(const QString& email) {
    return m_db.scalar(QStringLiteral("SELECT 1 FROM users WHERE email_key = ?"), {email.toLower()})
        .isValid();
}

Account AccountStore::createGuest() {
    // Draws an eight-digit number (the upper bound is exclusive, so at most 99999998) and keeps
    // drawing until an insert returns an id.
    for (;;) {
        const QString name =
            QStringLiteral("guest_%1").arg(QRandomGenerator::system()->bounded(10000000, 99999999));
        // A name taken, even by an account made at this moment elsewhere, yields no row.
        const QVariant id = m_db.scalar(
            QStringLiteral("INSERT INTO users (username, username_key, is_guest, created_at) "
                           "VALUES (?, ?, 1, ?) ON CONFLICT (username_key) DO NOTHING "
                           "RETURNING id"),
            {name, name, nowMs()});
        if (!id.isValid()) continue;
        return Account{id.toLongLong(), name, true, {}, {}};
    }
}

Account AccountStore::createRegistered(const QString& username, const QString& email,
                                       const QString& passwordHash) {
    // A clash on either unique key makes exec() throw DuplicateKey, so no id is ever read from a
    // failed insert.
    const QVariant id = m_db.scalar(
        QStringLiteral("INSERT INTO users (username, username_key, email, email_key, "
                       "password_hash, is_guest, created_at) VALUES (?, ?, ?, ?, ?, 0, ?) "
                       "RETURNING id"),
        {username, username.toLower(), email, email.toLower(), passwordHash, nowMs()});
    return Account{id.toLongLong(), username, false, email, passwordHash};
}

Account AccountStore::upgradeGuest(qint64 id, const QString& username, const QString& email,
                                   const QString& passwordHash) {
    // Keys are lowercased as in createRegistered and the row keeps its id; a clash on a key makes
    // exec() throw DuplicateKey.
    m_db.exec(QStringLiteral("UPDATE users SET username = ?, username_key = ?, email = ?, "
                             "email_key = ?, password_hash = ?, is_guest = 0 WHERE id = ?"),
              {username, username.toLower(), email, email.toLower(), passwordHash, id});
    return Account{id, username, false, email, passwordHash};
}

void AccountStore::lock(qint64 id) {
    // The engine supplies the locking suffix; the selected value is discarded, since only the lock
    // the query takes matters.
    m_db.scalar(QStringLiteral("SELECT id FROM users WHERE id = ?") + m_db.rowLock(), {id});
}

void AccountStore::remove(qint64 id) {
    m_db.exec(QStringLiteral("DELETE FROM users WHERE id = ?"), {id});
}
