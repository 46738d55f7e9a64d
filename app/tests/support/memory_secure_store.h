#pragma once

#include "platform/secure_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// A secure store held in memory, for tests of the logic above the store. It can be told to fail
// reads or writes of chosen keys (or of every key with "*"), and it records every write in order.
class MemorySecureStore final : public SecureStore {
public:
    QHash<QString, QString> values;
    QSet<QString> failingReads;
    QSet<QString> failingWrites;
    QStringList writeLog; // "key=value" in call order
    int readCount = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++readCount;
        if (failingReads.contains(key) || failingReads.contains(QStringLiteral("*")))
            throw SecureStoreError("read failed");
        auto it = values.constFind(key);
        if (it == values.constEnd()) co_return std::nullopt;
        co_return *it;
    }

    QCoro::Task<void> write(QString key, QString value) override {
        writeLog.append(key + QLatin1Char('=') + value);
        if (failingWrites.contains(key) || failingWrites.contains(QStringLiteral("*")))
            throw SecureStoreError("write failed");
        values.insert(key, value);
        co_return;
    }

    QCoro::Task<void> remove(QString key) override {
        if (failingWrites.contains(key) || failingWrites.contains(QStringLiteral("*")))
            throw SecureStoreError("remove failed");
        values.remove(key);
        co_return;
    }
};
