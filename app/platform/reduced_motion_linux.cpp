/*
 * Supplies the ReducedMotion in use: the one the host registered, or else one made on the first
 * request by makeDesktopReducedMotion. On Linux that object starts two gsettings processes, a
 * one-shot get and a long-running monitor, and feeds each answer into take. take inverts
 * enable-animations into the reduce flag and emits reduceMotionChanged only when the flag flips.
 * Elsewhere, or without gsettings, the answer stays false.
 */
#include "platform/reduced_motion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Asks `gsettings` for org.gnome.desktop.interface enable-animations, then keeps a monitor
// running for changes. Nothing is known (false) until the first answer, or ever when the
// desktop has no such setting.
class DesktopReducedMotion final : public ReducedMotion {
public:
    DesktopReducedMotion() {
        const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        // Without gsettings on the search path neither process starts, and reduceMotion stays
        // false for the object's whole life.
        if (gsettings.isEmpty()) return;
        const QStringList key{QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")};

        m_query.setProgram(gsettings);
        m_query.setArguments(QStringList{QStringLiteral("get")} + key);
        connect(&m_query, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            // A failed or crashed get is ignored; the monitor can still set the value on the next
            // change.
            if (code == 0 && status == QProcess::NormalExit) take(m_query.readAllStandardOutput());
        });
        m_query.start(QIODevice::ReadOnly);

        // "gsettings monitor" prints "enable-animations: false" on each change.
        m_monitor.setProgram(gsettings);
        m_monitor.setArguments(QStringList{QStringLiteral("monitor")} + key);
        connect(&m_monitor, &QProcess::readyReadStandardOutput, this, [this] {
            while (m_monitor.canReadLine()) {
                const QByteArray line = m_monitor.readLine();
                const int colon = line.indexOf(':');
                // Only complete lines are parsed. A line without a colon is passed whole, and take
                // ignores anything that is not true or false after trimming.
                take(colon >= 0 ? line.mid(colon + 1) : line);
            }
        });
        m_monitor.start(QIODevice::ReadOnly);
    }

    ~DesktopReducedMotion() override {
        for (QProcess* process : {&m_query, &m_monitor}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                // Each running child is killed and given up to a second to finish before its
                // QProcess member is destroyed.
                process->waitForFinished(1000);
            }
        }
    }

    bool reduceMotion() const override { return m_reduce; }

private:
    void take(const QByteArray& answer) {
        const QByteArray value = answer.trimmed();
        bool reduce = m_reduce;
        // Animations turned off ("false") means motion should be reduced; any other text keeps the
        // current flag, so no signal is sent.
        if (value == "false")
            reduce = true;
        else if (value == "true")
            reduce = false;
        if (reduce == m_reduce) return;
        m_reduce = reduce;
        emit reduceMotionChanged();
    }

    QProcess m_query;
    QProcess m_monitor;
    bool m_reduce = false;
};

class UnknownReducedMotion final : public ReducedMotion {
public:
    bool reduceMotion() const override { return false; }
};

std::unique_ptr<ReducedMotion>& registered() {
    static std::unique_ptr<ReducedMotion> implementation;
    return implementation;
}

} // namespace

std::unique_ptr<ReducedMotion> makeDesktopReducedMotion() {
#ifdef Q_OS_LINUX
    return std::make_unique<DesktopReducedMotion>();
#else
    return std::make_unique<UnknownReducedMotion>();
#endif
}

ReducedMotion& ReducedMotion::platform() {
    std::unique_ptr<ReducedMotion>& implementation = registered();
    // Built on the first call when nothing is registered; registerPlatform replaces whatever is
    // stored, this default included.
    if (!implementation) implementation = makeDesktopReducedMotion();
    return *implementation;
}

void ReducedMotion::registerPlatform(std::unique_ptr<ReducedMotion> implementation) {
    registered() = std::move(implementation);
}
