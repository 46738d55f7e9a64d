#include "database.h"
#include "sql_engine.h"

namespace {

// One file; another connection (the service's other storage threads, a second process) waits
// for the writer through the busy timeout, and a write transaction holds the whole file, so
// migrations and row changes need no lock of their own.
class SqliteEngine final : public SqlEngine {
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase& connection, const DatabaseUrl& url) const override {
        connection.setDatabaseName(url.path);
        // Another writer (a second process on the same folder) gets time to finish.
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }

    void prepare(Database& db) const override {
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With WAL a commit survives the process being killed; NORMAL only gives up the last
        // commits on a power failure, which a local service accepts for the speed.
        db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }

    // Preparing is a call into the library, and a statement left open would keep its read
    // transaction (and, for a write, the commit) waiting.
    bool keepsPreparedStatements() const override { return false; }

    // The write lock is taken at the start, waiting out the busy timeout if another connection
    // holds it. A transaction that read first would be refused at its first write whenever
    // another connection had written since its read ("database is locked"), with no wait.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    // A rowid alias; AUTOINCREMENT never hands out the number of a deleted row again.
    QString identityKey() const override {
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }

    QString rowLock() const override { return {}; }

    bool isUniqueViolation(const QSqlError& error) const override {
        return error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
    }

    void lockSchema(Database&) const override {}
    void unlockSchema(Database&) const override {}
};

} // namespace

std::unique_ptr<SqlEngine> makeSqliteEngine() {
    return std::make_unique<SqliteEngine>();
}
