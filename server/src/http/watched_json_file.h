#pragma once

#include "http_message.h"

#include <QDateTime>
#include <QString>

// A JSON file in the data folder that an operator may edit while the service runs: read again
// whenever its modification time or size changes. A missing or unreadable file reads as null.
class WatchedJsonFile {
public:
    explicit WatchedJsonFile(QString path) : m_path(std::move(path)) {}

    const Json& value();

private:
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
    Json m_value;
};
