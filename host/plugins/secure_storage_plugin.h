#pragma once

#include "platform/plugin_registry.h"
#include "platform/secure_store.h"
#include "plugins/keyring_thread.h"

// The secure store over QtKeychain: the Secret Service on Linux, the keychain on macOS. Its jobs
// run on the keyring's own thread.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    void prefetch(QStringList keys) override;

private:
    // Shared with operations still waiting when the store goes.
    std::shared_ptr<KeyringThread> m_keyring;
};

class SecureStoragePlugin final : public Plugin {
public:
    QString name() const override { return QStringLiteral("secure_storage"); }
    void registerWith(PluginRegistrar& registrar) override;
};
