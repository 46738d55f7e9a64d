#include "core/startup_handle.h"

#include <QPointer>

StartupHandle::StartupHandle(QCoro::Task<void> sequence, QObject* parent) : QObject(parent) {
    // The watcher's Task is dropped on purpose: it runs to its end by itself and checks that the
    // handle still exists before it reports.
    watch(std::move(sequence));
}

QCoro::Task<void> StartupHandle::watch(QCoro::Task<void> sequence) {
    const QPointer<StartupHandle> self(this);
    std::exception_ptr error;
    try {
        co_await std::move(sequence);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    m_error = error;
    m_finished = true;
    emit finished();
}
