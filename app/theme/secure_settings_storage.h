#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class SecureStore;

// The settings' view of the platform secure store: text keys and text values, where a store that
// fails to read gives an absent value and a store that fails to write is ignored. With no store at
// all (no secure store on this desktop) every key reads as absent.
//
// The store itself is configured by the host: entries are kept under the service "brevane",
// readable while the user's session is unlocked and never synchronised to other devices.
class SecureSettingsStorage {
public:
    explicit SecureSettingsStorage(SecureStore* store) : m_store(store) {}

    QCoro::Task<std::optional<QString>> read(const QString& key) const;
    QCoro::Task<void> write(const QString& key, const QString& value) const;

    // Starts a write without waiting for it.
    void writeDetached(const QString& key, const QString& value) const;

private:
    SecureStore* m_store;
};
