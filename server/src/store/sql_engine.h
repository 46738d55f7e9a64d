#pragma once

#include "database_url.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <memory>

class Database;

// What differs between the engines the service's storage runs on. The stores never see it: they
// speak portable SQL to Database, which asks its engine for the rest.
class SqlEngine {
public:
    virtual ~SqlEngine() = default;

    // The Qt SQL driver and the settings of a connection to `url`, before it opens.
    virtual QString driverName() const = 0;
    virtual void configure(QSqlDatabase& connection, const DatabaseUrl& url) const = 0;
    // The session settings of a connection just opened.
    virtual void prepare(Database& db) const = 0;

    // Whether a prepared statement is worth keeping for the next run of its text. A statement
    // kept holds its rows (and, in SQLite, its read transaction) until it runs again.
    virtual bool keepsPreparedStatements() const = 0;

    // The statement that opens a transaction.
    virtual QString beginTransaction() const = 0;

    // The column definition of an auto-numbered BIGINT primary key, which a migration writes as
    // "{identity}".
    virtual QString identityKey() const = 0;
    // What follows a SELECT of rows the transaction is about to change, so that another
    // transaction changing them waits for this one.
    virtual QString rowLock() const = 0;
    // The statement broke a UNIQUE or PRIMARY KEY constraint.
    virtual bool isUniqueViolation(const QSqlError& error) const = 0;

    // Held while a schema changes, so that of two processes starting together one migrates and
    // the other finds the work done.
    virtual void lockSchema(Database& db) const = 0;
    virtual void unlockSchema(Database& db) const = 0;
};

std::unique_ptr<SqlEngine> sqlEngineFor(DatabaseUrl::Engine engine);
std::unique_ptr<SqlEngine> makeSqliteEngine();
std::unique_ptr<SqlEngine> makePostgresEngine();
