#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The real brevane-server, started by the test on a fixed loopback port and data folder so that
// it can be killed (SIGKILL, as a crash or power cut would) and started again where it was.
class ServiceProcess {
public:
    ServiceProcess(QString program, QString dataDir, quint16 port, QStringList options);
    ~ServiceProcess();

    // Starts the service with its options plus `extra` and waits (at most 20 s) until its port
    // answers. False when it did not come up.
    bool start(const QStringList& extra = {});
    void kill();
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    quint16 port() const { return m_port; }
    // The service's resident memory in KiB, 0 when it is not running.
    qint64 rssKiB() const;
    // Where its output goes (one file over every start).
    QString logPath() const;

private:
    bool portAnswers() const;

    QString m_program;
    QString m_dataDir;
    quint16 m_port;
    QStringList m_options;
    QProcess m_process;
};

// VmRSS of a process from /proc/PID/status ("self" for this one), in KiB; 0 when unreadable.
qint64 residentKiB(const QString& pid);
