#pragma once

#include "core/async.h"
#include "support/memory_secure_store.h"

#include <functional>

// A secure store held in memory whose every read and write first goes back to the event loop, as
// a keyring over D-Bus does, so that read-modify-write steps made side by side interleave.
class YieldingSecureStore final : public SecureStore {
public:
    MemorySecureStore inner;
    // Called as each read starts, before it goes back to the event loop.
    std::function<void(const QString& key)> beforeRead;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (beforeRead) beforeRead(key);
        co_await async::sleep(std::chrono::milliseconds(0));
        co_return co_await inner.read(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        co_await async::sleep(std::chrono::milliseconds(0));
        co_await inner.write(key, value);
    }
    QCoro::Task<void> remove(QString key) override {
        co_await async::sleep(std::chrono::milliseconds(0));
        co_await inner.remove(key);
    }
};
