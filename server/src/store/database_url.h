#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where the service keeps its data: an SQLite file, or a database on a PostgreSQL server.
//
//   /path/to/file, sqlite:/path/to/file
//   postgresql://user[:password]@host[:port]/name
//   postgresql://user@/name?host=/path/to/socket/folder   (a Unix socket)
//
// Other query parameters of a PostgreSQL URL ("sslmode=require", "connect_timeout=5") are passed
// to the client library as they are.
struct DatabaseUrl {
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    QString path; // SQLite: the file
    // PostgreSQL: empty members are left to the client library's defaults.
    QString user;
    QString password;
    QString host; // a name, an address, or the folder of a Unix socket
    int port = -1;
    QString name;
    QStringList options; // "key=value"

    static DatabaseUrl sqliteFile(const QString& path);
    // Nothing when `text` is none of the forms above.
    static std::optional<DatabaseUrl> parse(const QString& text);

    // The URL as it may be shown: never the password.
    QString displayed() const;
};
