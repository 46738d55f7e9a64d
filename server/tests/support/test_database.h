#pragma once

// The database a test's service keeps its data in. When the environment names a PostgreSQL
// server (BREVANE_TEST_POSTGRES, set by scripts/with-postgres) it is a new, empty database of
// its own on that server; otherwise it is the SQLite file in the service's data folder, where
// the service keeps it by default.

#include "store/database_url.h"
#include "store/sql_engine.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <stdexcept>

namespace testdb {

// The URL of the PostgreSQL server the tests run against, or nothing.
inline std::optional<DatabaseUrl> postgresServer() {
    const QString text = qEnvironmentVariable("BREVANE_TEST_POSTGRES");
    if (text.isEmpty()) return std::nullopt;
    auto url = DatabaseUrl::parse(text);
    if (!url || url->engine != DatabaseUrl::Engine::PostgreSQL)
        throw std::runtime_error("BREVANE_TEST_POSTGRES is no PostgreSQL URL");
    return url;
}

// A new, empty database on `server`.
inline DatabaseUrl createPostgresDatabase(const DatabaseUrl& server) {
    DatabaseUrl url = server;
    url.name = QStringLiteral("brevane_test_") +
               QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
    const QString connectionName = QStringLiteral("admin-") + url.name;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        makePostgresEngine()->configure(admin, server);
        if (!admin.open())
            throw std::runtime_error(
                ("cannot reach the test server: " + admin.lastError().text()).toStdString());
        QSqlQuery create(admin);
        // The name is made here, of letters and digits: no value of anyone's.
        if (!create.exec(QStringLiteral("CREATE DATABASE ") + url.name))
            throw std::runtime_error(
                ("cannot create a database: " + create.lastError().text()).toStdString());
    }
    QSqlDatabase::removeDatabase(connectionName);
    return url;
}

// The service's own default: the file in its data folder.
inline QString defaultFile(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("brevane.sqlite"));
}

// Where a service over `dataDir` keeps its data in this test run.
inline DatabaseUrl databaseFor(const QString& dataDir) {
    if (const auto server = postgresServer()) return createPostgresDatabase(*server);
    return DatabaseUrl::sqliteFile(defaultFile(dataDir));
}

// What the command line of a service over `dataDir` needs to use `url`: nothing for its own
// default, the file in the data folder.
inline QStringList serverArguments(const DatabaseUrl& url, const QString& dataDir) {
    if (url.engine == DatabaseUrl::Engine::SQLite && url.path == defaultFile(dataDir)) return {};
    return {QStringLiteral("--database"), url.displayed()};
}

} // namespace testdb
