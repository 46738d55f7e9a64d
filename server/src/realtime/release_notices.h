#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>

class ConnectionRegistry;

// Watches the release file and, when its content changes, tells every introduced connection
// ("ver") with the platform of the release when it names exactly one.
class ReleaseNotices : public QObject {
    Q_OBJECT
public:
    // Watches nothing when `releaseFile` is empty.
    ReleaseNotices(ConnectionRegistry& connections, QString releaseFile, QObject* parent = nullptr);

private:
    void onChanged();

    ConnectionRegistry& m_connections;
    QString m_file;
    QFileSystemWatcher m_watcher;
    QByteArray m_content;
};
