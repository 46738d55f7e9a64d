/*
 * Writes settings to the secure store without waiting and retries failures on one single-shot
 * timer with a doubling delay. Each write gets a serial, and only the newest write of a key
 * decides whether that key counts as written or waits in m_unwritten. retryUnwritten resends the
 * waiting values through write, which gives them fresh serials.
 */
#include "services/settings/settings_write_back.h"

#include "core/async.h"

#include <QPointer>
#include <algorithm>

SettingsWriteBack::SettingsWriteBack(SecureSettingsStorage storage,
                                     std::chrono::milliseconds firstRetry,
                                     std::chrono::milliseconds maxRetry, QObject* parent)
    : QObject(parent), m_storage(storage), m_firstRetry(firstRetry), m_maxRetry(maxRetry),
      m_nextRetry(firstRetry) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SettingsWriteBack::retryUnwritten);
}

void SettingsWriteBack::write(const QString& key, const QString& value) {
    // Without a secure store the settings live in memory only: there is nothing to retry.
    if (!m_storage.store()) return;
    const quint64 serial = ++m_serial;
    m_newest.insert(key, serial);
    async::detached(writeOne(key, value, serial));
}

QCoro::Task<void> SettingsWriteBack::writeOne(QString key, QString value, quint64 serial) {
    const QPointer<SettingsWriteBack> self(this);
    bool written = true;
    try {
        co_await m_storage.writeChecked(key, value);
    } catch (...) {
        written = false;
    }
    // An older write that finishes after a newer one must not queue its stale value over the newer
    // one.
    if (!self || m_newest.value(key) != serial) co_return; // a newer write decides
    if (written) {
        m_unwritten.remove(key);
        m_nextRetry = m_firstRetry;
        co_return;
    }
    m_unwritten.insert(key, value);
    if (!m_retry.isActive()) {
        m_retry.start(m_nextRetry);
        // With a first delay of 1 s and a cap of 8 s, the delays run 1, 2, 4, 8, 8 s; any success
        // resets the delay.
        m_nextRetry = std::min(m_nextRetry * 2, m_maxRetry);
    }
}

void SettingsWriteBack::retryUnwritten() {
    // The queue is emptied before resending, so a value that fails again queues itself anew.
    const QHash<QString, QString> again = std::exchange(m_unwritten, {});
    for (auto it = again.cbegin(); it != again.cend(); ++it)
        write(it.key(), it.value());
}
