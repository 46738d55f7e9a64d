#pragma once

#include <QString>
#include <QStringList>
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

    // Start-up names the keys it is about to read, so that a store which waits on another
    // process can fetch them ahead. The first read of each key may take that value; a write or
    // removal of the key in between is never missed.
    virtual void prefetch(QStringList keys) { Q_UNUSED(keys) }
};
