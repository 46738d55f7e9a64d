/*
 * Queues asynchronous holders in request order: each acquire chains a new turn after the last one
 * and waits for that turn's released signal, and destroying a Hold releases its turn.
 */
#include "services/serial_lock.h"

#include <QHash>
#include <qcoro/qcorosignal.h>

namespace services {

namespace {
class TurnSignal : public QObject {
    Q_OBJECT
signals:
    void released();
};
} // namespace

struct SerialLock::Hold::Turn {
    bool released = false;
    TurnSignal signal;
    void release() {
        if (released) return;
        released = true;
        emit signal.released();
    }
};

SerialLock::Hold::~Hold() {
    // A default-constructed or moved-from Hold has no turn and releases nothing.
    if (m_turn) m_turn->release();
}

std::shared_ptr<SerialLock> SerialLock::named(const QString& name) {
    static QHash<QString, std::shared_ptr<SerialLock>> locks;
    auto& lock = locks[name];
    if (!lock) lock = std::make_shared<SerialLock>();
    return lock;
}

QCoro::Task<SerialLock::Hold> SerialLock::acquire() {
    auto previous = m_last;
    auto mine = std::make_shared<Hold::Turn>();
    // This is set before waiting, so a later acquire queues behind this caller even while it still
    // waits.
    m_last = mine;
    // The turn before is kept alive here, so its signal object outlives the wait.
    if (previous && !previous->released) co_await qCoro(&previous->signal, &TurnSignal::released);
    co_return Hold(mine);
}

} // namespace services

#include "serial_lock.moc"
