#include "plugins/secure_storage_plugin.h"

#include <memory>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

// Starts the job and waits for its end. The job is owned here, never auto-deleted.
QCoro::Task<void> run(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

SecureStoreError failure(const QKeychain::Job& job) {
    return SecureStoreError("secure store: " + job.errorString().toStdString());
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    co_await run(*job);
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) throw failure(*job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() != QKeychain::NoError) throw failure(*job);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw failure(*job);
}

void SecureStoragePlugin::registerWith(PluginRegistrar& registrar) {
    registrar.provideSecureStore(std::make_unique<KeychainSecureStore>(QStringLiteral("brevane")));
}
