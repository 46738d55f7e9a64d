/*
 * Runs start-up steps under time limits and reports when a start-up sequence ends. boundedNetwork
 * starts a step and waits for it within a limit, discarding any failure, and bootstrapApp waits
 * for local settings hydration within its limit. StartupHandle's watch awaits the sequence and
 * stores any exception.
 */
#include "services/app_bootstrap.h"

#include "core/async.h"
#include "theme/app_settings.h"

#include <QPointer>

QCoro::Task<void> boundedNetwork(NetworkStep step, std::chrono::milliseconds limit) {
    std::optional<QCoro::Task<void>> started;
    try {
        started.emplace(step());
    } catch (...) {
        co_return;
    }
    try {
        co_await async::completesWithin(std::move(*started), limit);
    } catch (...) {
    }
}

namespace {

// Taking the shared_ptr by value keeps the settings alive for as long as hydration runs.
QCoro::Task<void> hydrateKeepingAlive(std::shared_ptr<AppSettings> settings) {
    co_await settings->hydrateLocal();
}

} // namespace

QCoro::Task<void> bootstrapApp(std::shared_ptr<AppSettings> settings,
                               std::chrono::milliseconds localLimit) {
    co_await async::completesWithin(hydrateKeepingAlive(settings), localLimit);
}

StartupHandle::StartupHandle(QCoro::Task<void> sequence, QObject* parent) : QObject(parent) {
    // The watcher's Task is dropped on purpose: it runs to its end by itself.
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
    // The QPointer turns null when the handle is destroyed first; then nothing is written and no
    // signal is sent.
    if (!self) co_return;
    m_error = error;
    m_finished = true;
    emit finished();
}
