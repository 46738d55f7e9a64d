#include "plugins/keyring_thread.h"

#include <QCoreApplication>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <functional>
#include <qcoro/qcorofuture.h>

namespace {

// QtKeychain keeps one job queue for the process, living on the thread of its first job, so
// every store shares this thread. The thread stops with the application object; the QThread itself
// is never destroyed, because the host's registry (a static) releases its store only after every
// other static is gone, and the store still asks whether the thread runs.
QThread* keyringThreadObject() {
    static QThread* const thread = [] {
        auto* made = new QThread;
        made->setObjectName(QStringLiteral("keyring"));
        qAddPostRoutine([] {
            keyringThreadObject()->quit();
            keyringThreadObject()->wait();
        });
        return made;
    }();
    return thread;
}

QThread& keyringThread() {
    QThread* thread = keyringThreadObject();
    if (!thread->isRunning()) thread->start();
    return *thread;
}

using Outcome = KeyringThread::Outcome;
using Operation = KeyringThread::Operation;

// One operation handed to the keyring's thread. A call dropped unfinished (its thread gone)
// finishes the promise as cancelled, and the caller reads the default, failed outcome.
struct Call {
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    QPromise<void> promise;

    void finish(Outcome result) {
        *outcome = std::move(result);
        promise.finish();
    }
};

// Starts a job on the keyring's thread; `done` runs there when it ends.
void startJob(const QString& service, Operation operation, const QString& key, const QString& value,
              std::function<void(Outcome)> done) {
    QKeychain::Job* job = nullptr;
    switch (operation) {
    case Operation::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case Operation::Write: {
        auto* write = new QKeychain::WritePasswordJob(service);
        write->setTextData(value);
        job = write;
        break;
    }
    case Operation::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    job->setAutoDelete(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, operation, done = std::move(done)] {
        Outcome outcome;
        outcome.error = job->error();
        outcome.errorString = job->errorString();
        if (operation == Operation::Read && job->error() == QKeychain::NoError)
            outcome.text = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
        job->deleteLater();
        done(std::move(outcome));
    });
    job->start();
}

} // namespace

struct KeyringThread::State {
    struct Prefetch {
        bool finished = false;
        Outcome outcome;
        std::shared_ptr<Call> reader; // the read that took the value while the look-up ran
    };

    QString service;
    QHash<QString, std::shared_ptr<Prefetch>> prefetched;
};

KeyringThread::KeyringThread(QString service)
    : m_state(std::make_shared<State>()), m_context(new QObject) {
    m_state->service = std::move(service);
    m_context->moveToThread(&keyringThread());
}

KeyringThread::~KeyringThread() {
    if (m_context->thread()->isRunning())
        m_context->deleteLater();
    else
        delete m_context;
}

QCoro::Task<Outcome> KeyringThread::run(Operation operation, QString key, QString value) {
    auto call = std::make_shared<Call>();
    const std::shared_ptr<Outcome> outcome = call->outcome;
    call->promise.start();
    QFuture<void> finished = call->promise.future();
    QMetaObject::invokeMethod(
        m_context, [state = m_state, call = std::move(call), operation, key, value]() mutable {
            if (operation != Operation::Read) {
                state->prefetched.remove(key); // later reads must see this change
            } else if (auto prefetched = state->prefetched.take(key)) {
                if (prefetched->finished)
                    call->finish(prefetched->outcome);
                else
                    prefetched->reader = std::move(call);
                return;
            }
            startJob(state->service, operation, key, value,
                     [call](Outcome result) { call->finish(std::move(result)); });
        });
    co_await finished;
    Outcome result = *outcome;
    co_return result;
}

void KeyringThread::prefetch(QStringList keys) {
    QMetaObject::invokeMethod(m_context, [state = m_state, context = m_context, keys] {
        // Made and read on the keyring's thread, where the context is deleted.
        const QPointer<QObject> guard(context);
        for (const QString& key : keys) {
            if (state->prefetched.contains(key)) continue;
            auto prefetch = std::make_shared<State::Prefetch>();
            state->prefetched.insert(key, prefetch);
            startJob(state->service, Operation::Read, key, {},
                     [state, guard, key, prefetch](Outcome outcome) {
                         if (const auto reader = std::move(prefetch->reader)) {
                             reader->finish(std::move(outcome));
                             return;
                         }
                         prefetch->finished = true;
                         prefetch->outcome = std::move(outcome);
                         // A value still waiting for its first reader is not kept for long.
                         if (!guard) return;
                         QTimer::singleShot(kPrefetchLifeMs, guard.data(), [state, key, prefetch] {
                             if (state->prefetched.value(key) == prefetch)
                                 state->prefetched.remove(key);
                         });
                     });
        }
    });
}
