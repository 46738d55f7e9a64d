/*
 * Caches a JSON file's parsed content and reads the file again only when its modification time or
 * size differs from the last check.
 */
#include "watched_json_file.h"

#include <QFile>
#include <QFileInfo>

const Json& WatchedJsonFile::value() {
    const QFileInfo info(m_path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // A missing file has an invalid time and size -1, the same as the initial state, so it reads
    // as null until the file appears.
    if (modified == m_modified && size == m_size) return m_value;
    m_modified = modified;
    m_size = size;
    m_value = nullptr;
    QFile file(m_path);
    if (size >= 0 && file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll();
        // Parsing does not throw, so malformed text leaves the value null rather than keeping the
        // previous content.
        const Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
        if (!parsed.is_discarded()) m_value = parsed;
    }
    return m_value;
}
