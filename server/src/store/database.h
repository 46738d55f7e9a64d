#pragma once

#include "database_url.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

// A statement failed, or the database could not be opened or migrated.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A statement would have given two rows one value of a UNIQUE or PRIMARY KEY column: the name,
// address or id is taken. Inside a transaction, the whole transaction is lost with it.
class DuplicateKey : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

class SqlEngine;

// One numbered step of a module's schema. Versions of a module start at 1 and rise by one; a
// step's statements run in one transaction and are recorded with it, so a step runs once. The
// statements are portable DDL (BIGINT for milliseconds, DOUBLE PRECISION for fractions);
// "{identity}" stands for the engine's auto-numbered BIGINT primary key.
struct Migration {
    int version = 0;
    std::vector<QString> statements;
};

// The service's storage: one connection to an SQLite file (by default in the data folder, in WAL
// mode) or to a PostgreSQL database, used from the thread that opened it. Every statement is
// portable SQL with "?" placeholders and bound values, never values spliced into the text; what
// differs between the engines is asked of the engine (rowLock(), the migrations' lock).
class Database {
public:
    // Opens `url` (an SQLite file is created if needed). Throws DatabaseError.
    explicit Database(const DatabaseUrl& url);
    // The SQLite file `filePath`.
    explicit Database(const QString& filePath);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Brings `module`'s schema up to its newest version. Throws DatabaseError.
    void migrate(const QString& module, const std::vector<Migration>& migrations);
    // The newest version of `module` applied so far, 0 when none.
    int schemaVersion(const QString& module);

    // Prepares `sql` (on PostgreSQL once: the statement is kept for the next run of the same
    // text), binds `params` in order and runs it. Throws DatabaseError (DuplicateKey when it
    // breaks a unique key). Read rows with next()/value() on the returned query before the same
    // text runs again, as that run may reuse the statement and so replace the rows.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Runs `work` in a transaction, committed when it returns and rolled back when it throws.
    // Nested calls join the outer transaction.
    template <typename Work> auto transaction(Work&& work) {
        Scope scope(*this);
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            scope.commit();
        } else {
            auto result = work();
            scope.commit();
            return result;
        }
    }

    // What follows a SELECT, inside a transaction, of rows the transaction goes on to change:
    // another transaction reading them so waits until this one ends. Empty where a write
    // transaction holds the whole database anyway.
    QString rowLock() const;

    QSqlDatabase& connection() { return m_db; }

    // For tests: every statement waits this long before it runs, as on a slow disk.
    void setStatementDelay(std::chrono::milliseconds delay) { m_statementDelay = delay; }

private:
    class Scope {
    public:
        explicit Scope(Database& db);
        ~Scope();
        void commit();

    private:
        Database& m_db;
        bool m_outer = false;
        bool m_done = false;
    };

    std::unique_ptr<SqlEngine> m_engine;
    QString m_connectionName;
    QSqlDatabase m_db;
    int m_depth = 0;
    std::chrono::milliseconds m_statementDelay{0};
    // Prepared statements by their text, where the engine keeps them.
    QHash<QString, QSqlQuery> m_prepared;
};
