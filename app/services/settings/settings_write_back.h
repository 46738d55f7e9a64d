#pragma once

#include "services/settings/secure_settings_storage.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

// Writes the settings' values to the secure store without waiting, and writes a value again
// later when the store refused it (a locked or busy keyring), so that a change is not lost at
// the next start. The newest value of a key wins: a write that fails after a newer one of the
// same key was started is not retried over it. Retries back off from `firstRetry` to `maxRetry`.
class SettingsWriteBack : public QObject {
public:
    explicit SettingsWriteBack(SecureSettingsStorage storage,
                               std::chrono::milliseconds firstRetry = std::chrono::seconds(1),
                               std::chrono::milliseconds maxRetry = std::chrono::seconds(30),
                               QObject* parent = nullptr);

    void write(const QString& key, const QString& value);
    // Keys whose newest value the store has not taken yet.
    int unwrittenCount() const { return static_cast<int>(m_unwritten.size()); }

private:
    QCoro::Task<void> writeOne(QString key, QString value, quint64 serial);
    void retryUnwritten();

    SecureSettingsStorage m_storage;
    const std::chrono::milliseconds m_firstRetry;
    const std::chrono::milliseconds m_maxRetry;
    std::chrono::milliseconds m_nextRetry;
    QTimer m_retry;
    quint64 m_serial = 0;
    QHash<QString, quint64> m_newest;    // key -> serial of its newest write
    QHash<QString, QString> m_unwritten; // key -> newest value the store refused
};
