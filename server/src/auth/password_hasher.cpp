/*
 * Runs libsodium Argon2id hashing and verification on Qt's global thread pool, limited by a shared
 * atomic count of busy slots. reserve raises the count, and the slot's shared_ptr deleter lowers
 * it when the last copy is gone. hash and verify release their slot inside the task as soon as
 * libsodium returns, before the future completes.
 */
#include "password_hasher.h"

#include <QtConcurrent>
#include <algorithm>
#include <sodium.h>

namespace {

// Yields an empty string when libsodium reports failure, for instance when it cannot get the
// memory the limit asks for.
QString hashNow(const QByteArray& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            out, password.constData(), static_cast<unsigned long long>(password.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

// A hash of a password nobody knows, checked against when there is no account.
const QByteArray& decoyHash() {
    // Built once, on first use, from random bytes that are never kept; the initialisation of a
    // function-local static is thread-safe in C++.
    static const QByteArray decoy = [] {
        QByteArray random(32, '\0');
        randombytes_buf(random.data(), static_cast<size_t>(random.size()));
        return hashNow(random.toBase64()).toLatin1();
    }();
    return decoy;
}

} // namespace

PasswordHasher::PasswordHasher(int maxConcurrent) : m_max(std::max(1, maxConcurrent)) {}

std::optional<PasswordHasher::Slot> PasswordHasher::reserve() {
    int busy = m_busy->load();
    do {
        // When compare_exchange_weak fails, it reloads busy with the current count, so the limit
        // is checked again before every retry and the count never passes m_max.
        if (busy >= m_max) return std::nullopt;
    } while (!m_busy->compare_exchange_weak(busy, busy + 1));
    Slot slot;
    // The deleter captures the shared counter rather than this, so a slot that outlives the hasher
    // still lowers a live counter.
    slot.m_hold = std::shared_ptr<void>(nullptr, [busy = m_busy](void*) { --*busy; });
    return slot;
}

QFuture<QString> PasswordHasher::hash(Slot slot, QString password) {
    return QtConcurrent::run([slot, password = std::move(password)]() mutable {
        QString result = hashNow(password.toUtf8());
        slot.release();
        return result;
    });
}

QFuture<bool> PasswordHasher::verify(Slot slot, QString password, QString hash) {
    return QtConcurrent::run(
        [slot, password = std::move(password), hash = std::move(hash)]() mutable {
            const QByteArray utf8 = password.toUtf8();
            // A hash not in Argon2id string form, the empty one included, is checked against the
            // decoy so that the call costs a real check's time. The `real &&` then makes the
            // result false whatever matched.
            const bool real = hash.startsWith(QLatin1String("$argon2id$"));
            const QByteArray stored = real ? hash.toLatin1() : decoyHash();
            const bool match =
                crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                         static_cast<unsigned long long>(utf8.size())) == 0;
            slot.release();
            return real && match;
        });
}
