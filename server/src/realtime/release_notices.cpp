#include "realtime/release_notices.h"

#include "realtime/connection_registry.h"

#include <QFile>
#include <QFileInfo>

ReleaseNotices::ReleaseNotices(ConnectionRegistry& connections, QString releaseFile,
                               QObject* parent)
    : QObject(parent), m_connections(connections), m_file(std::move(releaseFile)) {
    if (m_file.isEmpty()) return;
    QFile release(m_file);
    if (release.open(QIODevice::ReadOnly)) m_content = release.readAll();
    // The folder too: a file replaced by a rename is no longer the watched one.
    m_watcher.addPath(QFileInfo(m_file).absolutePath());
    if (release.exists()) m_watcher.addPath(m_file);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ReleaseNotices::onChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ReleaseNotices::onChanged);
}

void ReleaseNotices::onChanged() {
    QFile release(m_file);
    if (!release.open(QIODevice::ReadOnly)) return;
    if (!m_watcher.files().contains(m_file)) m_watcher.addPath(m_file);
    const QByteArray content = release.readAll();
    if (content == m_content) return;
    m_content = content;
    const auto parsed = RtWire::Json::parse(content.begin(), content.end(), nullptr, false);
    // A release for one platform names it; one for several or for all names none, so that every
    // client asks "/version", which answers per platform.
    RtWire::Json notice = RtWire::Json::object();
    notice["plat"] = "";
    if (parsed.is_object())
        if (const auto platforms = parsed.find("platforms");
            platforms != parsed.end() && platforms->is_array() && platforms->size() == 1 &&
            platforms->front().is_string())
            notice["plat"] = platforms->front();
    m_connections.broadcast("ver", notice);
}
