#pragma once

#include <QFuture>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// Argon2id password hashes (libsodium's interactive limits). Hashing takes tens of
// milliseconds and 64 MiB of memory, so both calls run on the thread pool, and no more than
// `maxConcurrent` at a time: a caller first reserves a slot, and gets none when all are busy.
class PasswordHasher {
public:
    // Held while one hash is under way; the slot is free again once the last copy is gone.
    class Slot {
    public:
        void release() { m_hold.reset(); }

    private:
        friend class PasswordHasher;
        std::shared_ptr<void> m_hold;
    };

    explicit PasswordHasher(int maxConcurrent);

    // A slot, or nothing when `maxConcurrent` hashes are already under way.
    std::optional<Slot> reserve();
    int maxConcurrent() const { return m_max; }

    static QFuture<QString> hash(Slot slot, QString password);
    // False also for an empty or malformed hash. With an empty `hash` it still spends the time
    // of a real check, so that an unknown account answers no faster than a known one.
    static QFuture<bool> verify(Slot slot, QString password, QString hash);

private:
    int m_max;
    std::shared_ptr<std::atomic<int>> m_busy = std::make_shared<std::atomic<int>>(0);
};
