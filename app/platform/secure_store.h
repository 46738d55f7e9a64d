#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// The platform's secure key-value store (the keychain on macOS, the Secret Service on Linux).
// Keys and values are text. Every operation reports a failure of the store by throwing
// SecureStoreError; callers decide whether to swallow it.
//
// The operations are coroutines that may wait: they take their texts by value, so nothing they
// hold refers to the caller's frame.
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The stored value, or nothing when the key has none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};
