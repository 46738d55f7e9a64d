#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class SecureStore;

// The settings' view of the platform secure store: text keys and text values, where a store that
// fails to read gives an absent value and a store that fails to write is ignored. With no store at
// all (no secure store on this desktop) every key reads as absent.
//
// Data that must not be lost (queued games, records that are rewritten whole) uses the checked
// operations, which tell "nothing stored" from "could not read": a key without a value reads as
// nothing, but a store that cannot answer throws SecureStoreError, and so does a write that the
// store refuses or that has no store to go to.
//
// The store itself is configured by the host: entries are kept under the service "brevane",
// readable while the user's session is unlocked and never synchronised to other devices.
class SecureSettingsStorage {
public:
    explicit SecureSettingsStorage(SecureStore* store) : m_store(store) {}

    QCoro::Task<std::optional<QString>> read(const QString& key) const;
    QCoro::Task<void> write(const QString& key, const QString& value) const;

    QCoro::Task<std::optional<QString>> readChecked(const QString& key) const;
    QCoro::Task<void> writeChecked(const QString& key, const QString& value) const;

    // The store behind this view; the same store for every copy.
    SecureStore* store() const { return m_store; }

private:
    SecureStore* m_store;
};
