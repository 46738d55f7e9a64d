#include "keyed_turns.h"

#include <qcoro/qcorosignal.h>

QCoro::Task<KeyedTurns::Turn> KeyedTurns::take(QString key) {
    const QPointer<KeyedTurns> self(this);
    while (self && m_busy.contains(key))
        co_await qCoro(this, &KeyedTurns::released);
    if (!self) co_return Turn(nullptr, key);
    m_busy.insert(key);
    co_return Turn(this, key);
}

void KeyedTurns::release(const QString& key) {
    m_busy.remove(key);
    // Later, from the event loop: the turn ends inside its holder's coroutine, and the waiters
    // must not resume in the middle of that.
    QMetaObject::invokeMethod(this, &KeyedTurns::released, Qt::QueuedConnection);
}
