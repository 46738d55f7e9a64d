#pragma once

#include "platform/secure_store.h"

#include <QSet>
#include <memory>

// A secure store that fails on command: it passes every call to the store it wraps, except that
// while reads (or writes) are failing, those of the chosen keys throw SecureStoreError as a
// locked or busy keyring does. The fault injector opens and closes these windows.
class FailingSecureStore final : public SecureStore {
public:
    FailingSecureStore(SecureStore& inner, QSet<QString> keys)
        : m_inner(inner), m_keys(std::move(keys)) {}

    bool failReads = false;
    bool failWrites = false;
    int failedCalls = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (failReads && m_keys.contains(key)) {
            ++failedCalls;
            throw SecureStoreError("the keyring did not answer");
        }
        co_return co_await m_inner.read(std::move(key));
    }
    QCoro::Task<void> write(QString key, QString value) override {
        if (failWrites && m_keys.contains(key)) {
            ++failedCalls;
            throw SecureStoreError("the keyring refused the write");
        }
        co_await m_inner.write(std::move(key), std::move(value));
    }
    QCoro::Task<void> remove(QString key) override {
        if (failWrites && m_keys.contains(key)) {
            ++failedCalls;
            throw SecureStoreError("the keyring refused the removal");
        }
        co_await m_inner.remove(std::move(key));
    }

private:
    SecureStore& m_inner;
    QSet<QString> m_keys;
};
