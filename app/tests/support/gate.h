#pragma once

#include "platform/secure_store.h"

#include <QHash>
#include <QObject>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

// Holds back whatever waits on it until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    bool isOpen = false;
    void open() {
        isOpen = true;
        emit opened();
    }
    QCoro::Task<void> wait() {
        if (!isOpen) co_await qCoro(this, &Gate::opened);
    }
signals:
    void opened();
};

// A task that ends when the gate opens, failing if asked to.
inline QCoro::Task<void> afterGate(Gate& gate, bool fail) {
    co_await gate.wait();
    if (fail) throw std::runtime_error("the sequence failed");
}

// A secure store whose reads (and, when asked, writes and removals) wait for the gate, as a
// keyring waiting to be unlocked would. The store must outlive everything that waits on it.
class GatedSecureStore final : public SecureStore {
public:
    Gate gate;
    bool holdReads = true;
    bool holdWrites = false;
    QHash<QString, QString> values;
    int pending = 0; // operations waiting for the gate now

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (holdReads) co_await held();
        auto it = values.constFind(key);
        if (it == values.constEnd()) co_return std::nullopt;
        co_return QString(*it);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        if (holdWrites) co_await held();
        values.insert(key, value);
    }
    QCoro::Task<void> remove(QString key) override {
        if (holdWrites) co_await held();
        values.remove(key);
    }

private:
    QCoro::Task<void> held() {
        ++pending;
        co_await gate.wait();
        --pending;
    }
};
