#include "database.h"

#include <QSqlError>
#include <QThread>
#include <QUuid>

namespace {

QString describe(const QSqlError& error) {
    return error.text().isEmpty() ? QStringLiteral("unknown database error") : error.text();
}

} // namespace

Database::Database(const QString& filePath)
    : m_connectionName(QStringLiteral("brevane-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(filePath);
    // Another writer (a second process on the same folder) gets time to finish.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open())
        throw DatabaseError(
            ("cannot open the database: " + describe(m_db.lastError())).toStdString());
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // With WAL a commit survives the process being killed; NORMAL only gives up the last
    // commits on a power failure, which a local service accepts for the speed.
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                        "module TEXT NOT NULL, version INTEGER NOT NULL, "
                        "PRIMARY KEY (module, version))"));
}

Database::~Database() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

int Database::schemaVersion(const QString& module) {
    const QVariant v = scalar(
        QStringLiteral("SELECT MAX(version) FROM schema_migrations WHERE module = ?"), {module});
    return v.isNull() ? 0 : v.toInt();
}

void Database::migrate(const QString& module, const std::vector<Migration>& migrations) {
    int current = schemaVersion(module);
    for (const Migration& step : migrations) {
        if (step.version <= current) continue;
        if (step.version != current + 1)
            throw DatabaseError(QStringLiteral("migration %1 of %2 skips a version")
                                    .arg(step.version)
                                    .arg(module)
                                    .toStdString());
        transaction([&] {
            for (const QString& sql : step.statements)
                exec(sql);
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
    if (!query.prepare(sql))
        throw DatabaseError(("cannot prepare: " + describe(query.lastError())).toStdString());
    for (const QVariant& value : params)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(("statement failed: " + describe(query.lastError())).toStdString());
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

Database::Scope::Scope(Database& db) : m_db(db), m_outer(db.m_depth == 0) {
    if (m_outer && !m_db.m_db.transaction())
        throw DatabaseError(("cannot begin: " + describe(m_db.m_db.lastError())).toStdString());
    ++m_db.m_depth;
}

Database::Scope::~Scope() {
    --m_db.m_depth;
    if (m_outer && !m_done) m_db.m_db.rollback();
}

void Database::Scope::commit() {
    if (m_outer && !m_db.m_db.commit())
        throw DatabaseError(("cannot commit: " + describe(m_db.m_db.lastError())).toStdString());
    m_done = true;
}
