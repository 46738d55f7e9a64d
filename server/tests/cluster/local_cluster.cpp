/*
 * Runs an external cluster script as a child process and reads back where its parts listen.
 * start() launches the script with an instance count, the server path and a state file inside the
 * temporary folder, then polls until the script has written a proxy port and at least one instance
 * into that file. readState() fills the proxy port and a map from instance number to port and pid;
 * the accessors and kill() read that map. stop() signals the script's whole process group, and the
 * destructor calls it, so the parts go away with the object.
 */
#include "local_cluster.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <csignal>
#include <unistd.h>

LocalCluster::~LocalCluster() {
    stop();
}

// Each pass checks for an exit first, then for a usable state file, then waits up to 100 ms;
// waitForFinished doubles as the pause and returns early if the script exits. An exit code of 77
// is reported as Skipped, any other exit as Failed, and no usable state within 60 s as Failed.
LocalCluster::Start LocalCluster::start(int instances, const QStringList& options) {
    const QString state = m_folder.filePath(QStringLiteral("state"));
    QStringList arguments{QStringLiteral("--instances"), QString::number(instances),
                          QStringLiteral("--port"),      QStringLiteral("0"),
                          QStringLiteral("--server"),    QStringLiteral(BREVANE_SERVER_PATH),
                          QStringLiteral("--state"),     state};
    // Caller options go after a "--" separator, behind the cluster's own arguments.
    if (!options.isEmpty()) arguments << QStringLiteral("--") << options;
    // Merged channels let output() return stdout and stderr as one stream.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that stop() reaches every part the script started.
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start(QStringLiteral(BREVANE_LOCAL_CLUSTER), arguments);
    if (!m_process.waitForStarted()) return Start::Failed;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitCode() == 77 ? Start::Skipped : Start::Failed;
        // The file can be read while only partly written; readState() succeeds only once both a
        // proxy and an instance line have appeared.
        if (QFile::exists(state) && readState(state)) return Start::Running;
        m_process.waitForFinished(100);
    }
    return Start::Failed;
}

// Reads lines such as "proxy 5000" and "instance 2 5001 4321", the last giving instance 2 port
// 5001 and pid 4321. Missing words read as 0 and unknown lines are skipped. Values from earlier
// reads stay, and a repeated instance number overwrites its entry.
bool LocalCluster::readState(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().trimmed().split(' ');
        if (words.value(0) == "proxy") m_proxyPort = words.value(1).toUShort();
        if (words.value(0) == "instance")
            m_instances.insert(words.value(1).toInt(),
                               Instance{words.value(2).toUShort(), words.value(3).toLongLong()});
    }
    return m_proxyPort != 0 && !m_instances.isEmpty();
}

void LocalCluster::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(-m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(30000)) {
        ::kill(static_cast<pid_t>(-m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
}

void LocalCluster::kill(int instance) {
    const qint64 pid = m_instances.value(instance).pid;
    // An unknown instance yields pid 0. kill(0, …) would signal the caller's own process group, so
    // only positive pids are used.
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

QByteArray LocalCluster::output() {
    // readAll() drains the process buffer, so the text is kept in m_output and every call returns
    // all output seen so far.
    m_output += m_process.readAll();
    return m_output;
}
