/*
 * Runs the service as a child process and measures its memory. Its output is appended to one log
 * in the data folder. Each start kills any earlier run first, then retries until the loopback port
 * accepts a TCP connection. Memory comes from the VmRSS line of /proc.
 */
#include "service_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

ServiceProcess::ServiceProcess(QString program, QString dataDir, quint16 port, QStringList options)
    : m_program(std::move(program)), m_dataDir(std::move(dataDir)), m_port(port),
      m_options(std::move(options)) {}

// Killing here keeps a service from outliving the test that started it.
ServiceProcess::~ServiceProcess() {
    kill();
}

QString ServiceProcess::logPath() const {
    return QDir(m_dataDir).filePath(QStringLiteral("service.log"));
}

bool ServiceProcess::portAnswers() const {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    // A connection accepted within 500 ms counts as the service being up.
    return probe.waitForConnected(500);
}

bool ServiceProcess::start(const QStringList& extra) {
    // Killing first lets start() also restart a running service on the same port and folder.
    kill();
    QStringList arguments{QStringLiteral("--port"), QString::number(m_port),
                          QStringLiteral("--data-dir"), m_dataDir};
    arguments << m_options << extra;
    // Append, so that output from every restart stays in the same file.
    m_process.setStandardOutputFile(logPath(), QIODevice::Append);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A port left behind by the killed process may take a moment to be free again.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        m_process.start(m_program, arguments);
        if (!m_process.waitForStarted(5000)) return false;
        // Polls every 50 ms while the process lives. If it exits, for example because the old port
        // is still held, the outer loop starts it again.
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            if (portAnswers()) return true;
            QThread::msleep(50);
        }
        // Reaps the exited process and pauses 200 ms before the next attempt. The whole loop is
        // bounded by the 20 s deadline.
        m_process.waitForFinished(1000);
        QThread::msleep(200);
    }
    kill();
    return false;
}

void ServiceProcess::kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    // QProcess::kill sends SIGKILL on Unix; waiting lets the next start see NotRunning.
    m_process.waitForFinished(10000);
}

qint64 ServiceProcess::rssKiB() const {
    return running() ? residentKiB(QString::number(pid())) : 0;
}

qint64 residentKiB(const QString& pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // Read it whole: /proc files report no size.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:")) continue;
        // For a line like "VmRSS:     12345 kB", mid(6) drops the label, trimming removes the
        // spaces, and the first word gives 12345.
        return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}
