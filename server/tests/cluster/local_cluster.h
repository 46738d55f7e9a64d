#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The service as a cluster on loopback, started by server/deploy/local-cluster as a person
// would start it: a private PostgreSQL and Redis, several brevane-server instances and HAProxy.
class LocalCluster {
public:
    enum class Start { Running, Skipped, Failed };

    ~LocalCluster();

    // Starts `instances` instances, each with `options` besides the cluster's own, and waits
    // until every part answers. Skipped when PostgreSQL, Redis or HAProxy is not installed.
    Start start(int instances, const QStringList& options = {});
    // Stops every part and removes its folders.
    void stop();
    // Ends one instance at once, as a crash or a power cut would.
    void kill(int instance);

    quint16 proxyPort() const { return m_proxyPort; }
    quint16 instancePort(int instance) const { return m_instances.value(instance).port; }
    // What the cluster's script wrote, for a failure's message.
    QByteArray output();

private:
    struct Instance {
        quint16 port = 0;
        qint64 pid = 0;
    };
    bool readState(const QString& path);

    QProcess m_process;
    QTemporaryDir m_folder;
    QByteArray m_output;
    quint16 m_proxyPort = 0;
    QMap<int, Instance> m_instances;
};
