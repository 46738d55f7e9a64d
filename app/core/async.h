#pragma once

#include <QObject>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
#include <type_traits>

// Small helpers for work on the one event loop: starting a task without waiting for it, and
// waiting for a task at most for a while without cancelling it.
//
// Lifetime after co_await: a coroutine that belongs to an object may resume after the object is
// gone. Such a coroutine either touches nothing of its object after its first co_await (it copies
// what it needs into its frame first), or it holds a QPointer to its object and checks it after
// every co_await before touching members. A task started without waiting is owned by its object
// or follows the same rule. Dependencies that may die first are held by QPointer or shared_ptr,
// and coroutine parameters are taken by value.
namespace async {

namespace detail {

class CompletionSignal : public QObject {
    Q_OBJECT
signals:
    void finished();
};

template <typename T> struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    CompletionSignal signal;
};

template <typename T>
QCoro::Task<void> runInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    emit outcome->signal.finished();
}

template <typename T>
QCoro::Task<std::shared_ptr<Outcome<T>>> awaitOutcome(QCoro::Task<T> task,
                                                      std::chrono::milliseconds limit) {
    auto outcome = std::make_shared<Outcome<T>>();
    // The runner's Task object is dropped on purpose: it goes on to its end by itself.
    runInto(std::move(task), outcome);
    if (!outcome->done) co_await qCoro(&outcome->signal, &CompletionSignal::finished, limit);
    co_return outcome;
}

} // namespace detail

// Starts `task` without waiting for it. Whatever it throws is swallowed here: an exception never
// crosses the event loop.
template <typename T> void detached(QCoro::Task<T> task) {
    auto swallow = [](QCoro::Task<T> inner) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
        }
    };
    swallow(std::move(task));
}

// Waits for `task` for at most `limit`. The task is not cancelled at the limit: it goes on in the
// background. Yields its value, or nothing on time-out. A failure of the task within the limit is
// rethrown to the caller.
template <typename T>
QCoro::Task<std::optional<T>> withDeadline(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    auto outcome = co_await detail::awaitOutcome(std::move(task), limit);
    if (!outcome->done) co_return std::nullopt;
    if (outcome->error) std::rethrow_exception(outcome->error);
    co_return std::move(outcome->value);
}

// As withDeadline for a task that yields nothing: true when it completed within the limit.
inline QCoro::Task<bool> completesWithin(QCoro::Task<void> task, std::chrono::milliseconds limit) {
    auto outcome = co_await detail::awaitOutcome(std::move(task), limit);
    if (!outcome->done) co_return false;
    if (outcome->error) std::rethrow_exception(outcome->error);
    co_return true;
}

// Resumes after `delay` on the event loop.
inline QCoro::Task<void> sleep(std::chrono::milliseconds delay) {
    co_await QCoro::sleepFor(delay);
}

} // namespace async
