#pragma once

#include "core/async.h"

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace async {

// Runs one task per key at a time: a caller that arrives while the task of its key is in flight
// awaits that same run and gets its outcome, value or failure. A run goes on to its end even when
// every caller has stopped waiting (a time limit) and when the owner of the flights is gone; its
// outcome then simply has no one to reach.
template <typename T> class SharedFlights {
public:
    using Start = std::function<QCoro::Task<T>()>;

    // Joins the run of `key` in flight, or starts `start()` as that run.
    QCoro::Task<T> join(QString key, Start start) {
        // Everything is taken from this object before the first wait: it may be gone after.
        const std::shared_ptr<Runs> runs = m_runs;
        std::shared_ptr<detail::Outcome<T>> outcome = runs->value(key);
        if (!outcome) {
            outcome = std::make_shared<detail::Outcome<T>>();
            runs->insert(key, outcome);
            // Dropped on purpose: the runner goes on to its end by itself.
            runToEnd(start(), outcome, runs, key);
        }
        if (!outcome->done) co_await qCoro(&outcome->signal, &detail::CompletionSignal::finished);
        if (outcome->error) std::rethrow_exception(outcome->error);
        // A copy: every caller gets the same value, and QCoro's co_return would move it out.
        co_return T(*outcome->value);
    }

    bool inFlight(const QString& key) const { return m_runs->contains(key); }

private:
    using Runs = QHash<QString, std::shared_ptr<detail::Outcome<T>>>;

    static QCoro::Task<void> runToEnd(QCoro::Task<T> task,
                                      std::shared_ptr<detail::Outcome<T>> outcome,
                                      std::shared_ptr<Runs> runs, QString key) {
        try {
            outcome->value = co_await std::move(task);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        // Forgotten before the callers resume, so that a caller asking again starts a new run.
        if (runs->value(key) == outcome) runs->remove(key);
        outcome->done = true;
        emit outcome->signal.finished();
    }

    std::shared_ptr<Runs> m_runs = std::make_shared<Runs>();
};

} // namespace async
