#pragma once

// A redis-server of the test's own: on a free loopback port, its files in a temporary folder,
// nothing saved to disk. It can be killed and started again on the same port, as a server that
// crashed and came back, and paused.

#include "broker/redis_url.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>
#include <signal.h>

class PrivateRedis {
public:
    static QString program() {
        return QStandardPaths::findExecutable(QStringLiteral("redis-server"));
    }
    static constexpr const char* missing =
        "redis-server is not installed (scripts/setup installs it)";

    ~PrivateRedis() { kill(); }

    // Starts a new, empty server on a free port. False, with the reason in error(), when it does
    // not come up.
    bool start() {
        kill();
        // A port found free may be taken by another before the server binds it.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = freePort();
            if (m_port != 0 && launch()) return true;
        }
        return false;
    }

    // Starts the server again on the port it had, after kill(): the clients that knew it find it
    // back, empty.
    bool restart() { return launch(); }

    // Ends it at once (SIGKILL), as a crash would.
    void kill() {
        if (!m_process) return;
        m_process->kill();
        m_process->waitForFinished();
        m_process.reset();
    }

    // Stops or resumes the process (SIGSTOP, SIGCONT): a server that hangs.
    void pause(bool paused) {
        ::kill(static_cast<pid_t>(m_process->processId()), paused ? SIGSTOP : SIGCONT);
    }

    RedisUrl url() const { return RedisUrl{QStringLiteral("127.0.0.1"), m_port}; }
    QString error() const { return m_error; }

private:
    static quint16 freePort() {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    bool launch() {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(program(),
                         {QStringLiteral("--port"), QString::number(m_port),
                          QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--dir"), m_dir.path(), QStringLiteral("--save"),
                          QString(), QStringLiteral("--appendonly"), QStringLiteral("no")});
        QByteArray output;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (!m_process->waitForReadyRead(100) && m_process->state() == QProcess::NotRunning)
                break;
            output += m_process->readAll();
            if (output.contains("Ready to accept connections")) {
                // What it writes later is read and dropped, so that it never waits on the pipe.
                QProcess* const process = m_process.get();
                QObject::connect(process, &QProcess::readyRead, process,
                                 [process] { process->readAll(); });
                return true;
            }
        }
        m_error = QString::fromLocal8Bit(output + m_process->readAll());
        m_process->kill();
        m_process->waitForFinished();
        m_process.reset();
        return false;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
