#pragma once

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

// Runs a task to its end in a nested event loop and rethrows its failure. QCoro's own waitFor
// never returns when the task throws, so tests use this one.
template <typename T> T waitForTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto guarded = [&error](QCoro::Task<void> inner) -> QCoro::Task<void> {
            try {
                co_await std::move(inner);
            } catch (...) {
                error = std::current_exception();
            }
        };
        QCoro::waitFor(guarded(std::move(task)));
        if (error) std::rethrow_exception(error);
    } else {
        auto guarded = [&error](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> {
            try {
                co_return co_await std::move(inner);
            } catch (...) {
                error = std::current_exception();
                co_return std::nullopt;
            }
        };
        auto result = QCoro::waitFor(guarded(std::move(task)));
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}
