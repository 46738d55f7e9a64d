#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <qt6keychain/keychain.h>

class QObject;

// QtKeychain's jobs on a thread of their own, one for the process. Opening the Secret Service
// (loading libsecret, the session's key exchange over D-Bus) and every look-up then run beside
// the UI thread, and start-up can ask for the keys it will need before anything waits for them.
//
// Jobs run one after the other in the order they were asked for, as QtKeychain runs them.
class KeyringThread {
public:
    enum class Operation { Read, Write, Remove };

    struct Outcome {
        QKeychain::Error error = QKeychain::OtherError;
        QString errorString = QStringLiteral("the keyring's thread has stopped");
        QString text; // a read's value
    };

    explicit KeyringThread(QString service);
    // Operations still queued run to their end; their callers are told only while waiting.
    ~KeyringThread();

    KeyringThread(const KeyringThread&) = delete;
    KeyringThread& operator=(const KeyringThread&) = delete;

    QCoro::Task<Outcome> run(Operation operation, QString key, QString value = {});

    // Reads the keys now. The first read of each key takes that value, unless a write or removal
    // of the key was asked for in between; values nobody takes are dropped after a while.
    void prefetch(QStringList keys);

    static constexpr int kPrefetchLifeMs = 15000;

private:
    struct State; // touched on the keyring's thread only

    std::shared_ptr<State> m_state;
    QObject* m_context; // lives on the keyring's thread
};
