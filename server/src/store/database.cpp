/*
 * Wraps one named Qt SQL connection whose dialect details come from an SqlEngine chosen by the
 * URL. Statements go through exec(), which caches prepared queries when the engine allows and
 * turns failures into DatabaseError or DuplicateKey. migrate() applies each module's numbered
 * steps under the engine's schema lock and records them in schema_migrations. Scope counts nesting
 * so only the outermost scope begins, commits or rolls back.
 */
#include "database.h"

#include "sql_engine.h"

#include <QSqlError>
#include <QThread>
#include <QUuid>

namespace {

// When the cache reaches this size it is emptied whole rather than evicting single entries.
constexpr qsizetype maxPrepared = 256;

QString describe(const QSqlError& error) {
    return error.text().isEmpty() ? QStringLiteral("unknown database error") : error.text();
}

// Holds the engine's schema lock for one scope.
class SchemaLock {
public:
    SchemaLock(const SqlEngine& engine, Database& db) : m_engine(engine), m_db(db) {
        m_engine.lockSchema(m_db);
    }
    // Errors are swallowed because a destructor throwing during unwinding would terminate the
    // program.
    ~SchemaLock() {
        try {
            m_engine.unlockSchema(m_db);
        } catch (const DatabaseError&) {
            // The lock ends with the connection at the latest.
        }
    }
    SchemaLock(const SchemaLock&) = delete;
    SchemaLock& operator=(const SchemaLock&) = delete;

private:
    const SqlEngine& m_engine;
    Database& m_db;
};

} // namespace

// A UUID in the connection name keeps each Database's connection separate in Qt's process-wide
// registry, so several can be open at once.
Database::Database(const DatabaseUrl& url)
    : m_engine(sqlEngineFor(url.engine)),
      m_connectionName(QStringLiteral("brevane-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    if (!QSqlDatabase::isDriverAvailable(m_engine->driverName()))
        throw DatabaseError(
            QStringLiteral("cannot open the database %1: Qt's SQL driver %2 is not installed%3")
                .arg(url.displayed(), m_engine->driverName(),
                     url.engine == DatabaseUrl::Engine::PostgreSQL
                         ? QStringLiteral(" (Debian package libqt6sql6-psql)")
                         : QString())
                .toStdString());
    m_db = QSqlDatabase::addDatabase(m_engine->driverName(), m_connectionName);
    m_engine->configure(m_db, url);
    if (!m_db.open()) {
        const QString reason = describe(m_db.lastError());
        // Qt's removeDatabase expects no handle to the connection to remain, so the member is
        // reset before it is called.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QStringLiteral("cannot open the database %1: %2")
                                .arg(url.displayed(), reason)
                                .toStdString());
    }
    m_engine->prepare(*this);
    SchemaLock lock(*m_engine, *this);
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                        "module TEXT NOT NULL, version INTEGER NOT NULL, "
                        "PRIMARY KEY (module, version))"));
}

Database::Database(const QString& filePath) : Database(DatabaseUrl::sqliteFile(filePath)) {}

Database::~Database() {
    // Cached queries refer to the connection, so they are dropped first; then the handle is
    // released before removeDatabase.
    m_prepared.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString Database::rowLock() const {
    return m_engine->rowLock();
}

int Database::schemaVersion(const QString& module) {
    const QVariant v = scalar(
        QStringLiteral("SELECT MAX(version) FROM schema_migrations WHERE module = ?"), {module});
    // MAX over no rows yields NULL, so a module that was never migrated reports version 0.
    return v.isNull() ? 0 : v.toInt();
}

void Database::migrate(const QString& module, const std::vector<Migration>& migrations) {
    SchemaLock lock(*m_engine, *this);
    int current = schemaVersion(module);
    for (const Migration& step : migrations) {
        // With current 1 and steps 1, 2, 3, step 1 is skipped and 2 then 3 run; a list of steps 1
        // and 3 alone would throw at 3.
        if (step.version <= current) continue;
        if (step.version != current + 1)
            throw DatabaseError(QStringLiteral("migration %1 of %2 skips a version")
                                    .arg(step.version)
                                    .arg(module)
                                    .toStdString());
        transaction([&] {
            // Each statement has {identity} replaced by the engine's key type, and the step's
            // statements and its schema_migrations row run in one transaction.
            for (QString sql : step.statements)
                exec(sql.replace(QLatin1String("{identity}"), m_engine->identityKey()));
            exec(QStringLiteral("INSERT INTO schema_migrations (module, version) VALUES (?, ?)"),
                 {module, step.version});
        });
        current = step.version;
    }
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) {
    if (m_statementDelay.count() > 0)
        QThread::msleep(static_cast<unsigned long>(m_statementDelay.count()));
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    bool ran = false;
    if (params.isEmpty()) {
        // Sent as it is: PostgreSQL prepares no DDL or SET.
        ran = query.exec(sql);
    } else {
        // The cached query is copied over the fresh one, so its prepared statement is reused with
        // the new bindings.
        const auto known = m_prepared.constFind(sql);
        if (known != m_prepared.constEnd()) {
            query = *known;
        } else {
            if (!query.prepare(sql))
                throw DatabaseError(
                    ("cannot prepare: " + describe(query.lastError())).toStdString());
            if (m_engine->keepsPreparedStatements()) {
                // The texts are the program's own, a few dozen; a bound keeps a mistake harmless.
                if (m_prepared.size() >= maxPrepared) m_prepared.clear();
                m_prepared.insert(sql, query);
            }
        }
        for (qsizetype i = 0; i < params.size(); ++i)
            query.bindValue(static_cast<int>(i), params[i]);
        ran = query.exec();
    }
    if (!ran) {
        const std::string text = ("statement failed: " + describe(query.lastError())).toStdString();
        // Unique-key violations get their own exception type so callers can tell them apart from
        // other failures.
        if (m_engine->isUniqueViolation(query.lastError())) throw DuplicateKey(text);
        throw DatabaseError(text);
    }
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

Database::Scope::Scope(Database& db) : m_db(db), m_outer(db.m_depth == 0) {
    if (m_outer) m_db.exec(m_db.m_engine->beginTransaction());
    ++m_db.m_depth;
}

Database::Scope::~Scope() {
    --m_db.m_depth;
    // Inner and committed scopes do nothing here; an outer scope left without commit, for example
    // by an exception, rolls back everything done inside it.
    if (!m_outer || m_done) return;
    try {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseError&) {
        // A transaction that failed to commit may be over already.
    }
}

void Database::Scope::commit() {
    // An inner commit only marks the scope done; the work is committed by the outer scope.
    if (m_outer) m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}
