#pragma once

#include "database.h"

#include <QByteArray>

// Each account's preference document, kept as JSON text.
class PreferenceStore {
public:
    explicit PreferenceStore(Database& db);

    // The stored document, "{}" when there is none.
    QByteArray document(qint64 userId);
    // The same, inside a transaction that goes on to set it: another transaction changing the
    // account's document meanwhile waits until this one ends, then reads its result.
    QByteArray documentForUpdate(qint64 userId);
    void setDocument(qint64 userId, const QByteArray& json);

private:
    Database& m_db;
};
