/*
 * Routes SecureSettingsStorage's four operations to the platform store through two throwing
 * helpers and two forgiving wrappers. Plain read and write swallow every exception, while the
 * checked ones let them through. A missing store reads as absent either way, but only a checked
 * write throws for it.
 */
#include "services/settings/secure_settings_storage.h"

#include "platform/secure_store.h"

// The operations copy what they need before their first suspension and touch nothing of this
// object afterwards, so a write started without waiting may outlive the adapter.

namespace {

QCoro::Task<std::optional<QString>> readOrThrow(SecureStore* store, QString key) {
    // A null store is not an error for reading: "no store" and "nothing stored" both come back as
    // nullopt.
    if (!store) co_return std::nullopt;
    co_return co_await store->read(key);
}

QCoro::Task<void> writeOrThrow(SecureStore* store, QString key, QString value) {
    if (!store) throw SecureStoreError("no secure store to write to");
    co_await store->write(key, value);
}

QCoro::Task<std::optional<QString>> readFrom(SecureStore* store, QString key) {
    try {
        co_return co_await readOrThrow(store, key);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> writeTo(SecureStore* store, QString key, QString value) {
    if (!store) co_return;
    try {
        co_await store->write(key, value);
    } catch (...) {
    }
}

} // namespace

QCoro::Task<std::optional<QString>> SecureSettingsStorage::read(const QString& key) const {
    return readFrom(m_store, key);
}

QCoro::Task<void> SecureSettingsStorage::write(const QString& key, const QString& value) const {
    return writeTo(m_store, key, value);
}

QCoro::Task<std::optional<QString>> SecureSettingsStorage::readChecked(const QString& key) const {
    return readOrThrow(m_store, key);
}

QCoro::Task<void> SecureSettingsStorage::writeChecked(const QString& key,
                                                      const QString& value) const {
    return writeOrThrow(m_store, key, value);
}
