#pragma once

#include "store/database_url.h"

#include <QByteArray>
#include <QString>

class Database;

// The key that signs access tokens and keys the refresh credentials' successors: 32 random bytes.
// Every service behind one address must hold the same key, or one would refuse the others' tokens.

// The key kept in `filePath` (created with mode 0600 on first start, read afterwards). Throws
// std::runtime_error when the file cannot be read or made.
QByteArray loadOrCreateSigningSecret(const QString& filePath);

// The key kept in `db`, for the services that share that database. When it holds none yet, the
// first service to ask stores `adopted` (the key a service used before it shared its key this
// way, so that its tokens stay valid) or else a new random key; services asking at once all get
// the one stored. Throws DatabaseError.
QByteArray loadOrCreateSharedSigningSecret(Database& db, const QByteArray& adopted = {});

// The key of a service started with `keyFile` (empty: none named) on `database` over `dataDir`.
// A file named by the options is shared by the services' operator. Without one, services on one
// PostgreSQL database share its key, and a key the data folder holds from before is adopted so
// that the tokens it signed stay good; one service on its SQLite file keeps its folder's key.
QByteArray loadOrCreateServiceSigningSecret(const QString& keyFile, const DatabaseUrl& database,
                                            const QString& dataDir);
