#pragma once

#include "database.h"

#include <QString>
#include <optional>

struct Account {
    qint64 id = 0;
    QString username;
    bool guest = true;
    QString email;        // empty for guests
    QString passwordHash; // Argon2id string; empty for guests
};

// The accounts table. Usernames and e-mail addresses are unique without regard to case.
class AccountStore {
public:
    // Applies the accounts migrations. Throws DatabaseError.
    explicit AccountStore(Database& db);

    std::optional<Account> find(qint64 id);
    // By username or e-mail address, case-insensitively.
    std::optional<Account> findByLogin(const QString& login);
    bool usernameTaken(const QString& username);
    bool emailTaken(const QString& email);

    // A new guest account named "guest_" and digits.
    Account createGuest();
    // A new registered account. Throws DuplicateKey when the name or address is taken.
    Account createRegistered(const QString& username, const QString& email,
                             const QString& passwordHash);
    // Turns guest `id` into a registered account; its ratings and games stay its own. Throws
    // DuplicateKey when the name or address is taken.
    Account upgradeGuest(qint64 id, const QString& username, const QString& email,
                         const QString& passwordHash);
    // Inside a transaction: holds the account's row until the transaction ends, so that a
    // count-then-insert under the account (its quotas) of another connection waits for this one.
    void lock(qint64 id);
    // Deletes the account and everything kept under it (sessions, ratings, preferences).
    void remove(qint64 id);

private:
    std::optional<Account> one(QSqlQuery query);

    Database& m_db;
};
