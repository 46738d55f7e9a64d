/*
 * Maps keyring outcomes onto the secure store's contract. Each read, write or removal awaits one
 * operation on the keyring thread. A missing entry reads as an empty optional and counts as
 * removed. Any other error is thrown as a SecureStoreError carrying the keyring's message.
 */
#include "plugins/secure_storage_plugin.h"

namespace {

using Operation = KeyringThread::Operation;

SecureStoreError failure(const KeyringThread::Outcome& outcome) {
    return SecureStoreError("secure store: " + outcome.errorString.toStdString());
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_keyring(std::make_shared<KeyringThread>(std::move(service))) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    // The copy held in the coroutine frame keeps the keyring alive until the operation resumes,
    // even if the store is destroyed while waiting.
    const auto keyring = m_keyring;
    const auto outcome = co_await keyring->run(Operation::Read, std::move(key));
    if (outcome.error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (outcome.error != QKeychain::NoError) throw failure(outcome);
    co_return outcome.text;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    const auto keyring = m_keyring;
    const auto outcome = co_await keyring->run(Operation::Write, std::move(key), std::move(value));
    if (outcome.error != QKeychain::NoError) throw failure(outcome);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    const auto keyring = m_keyring;
    const auto outcome = co_await keyring->run(Operation::Remove, std::move(key));
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw failure(outcome);
}

void KeychainSecureStore::prefetch(QStringList keys) {
    // Returns at once. The first later read of each key takes the fetched value, unless a write or
    // removal of that key comes in between.
    m_keyring->prefetch(std::move(keys));
}

void SecureStoragePlugin::registerWith(PluginRegistrar& registrar) {
    // Every entry is stored under the service name "brevane".
    registrar.provideSecureStore(std::make_unique<KeychainSecureStore>(QStringLiteral("brevane")));
}
