#pragma once

#include "platform/secure_store.h"

#include <QObject>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

// Holds back whatever waits on it until it is opened.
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

// A secure store whose reads wait for the gate, as a keyring waiting to be unlocked would.
class GatedSecureStore final : public SecureStore {
public:
    Gate gate;
    QHash<QString, QString> values;

    QCoro::Task<std::optional<QString>> read(const QString& key) override {
        co_await gate.wait();
        auto it = values.constFind(key);
        if (it == values.constEnd()) co_return std::nullopt;
        co_return QString(*it);
    }
    QCoro::Task<void> write(const QString& key, const QString& value) override {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(const QString& key) override {
        values.remove(key);
        co_return;
    }
};
