#pragma once

#include "storage.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

class QThread;

// The service's database work, off the event loop: a few worker threads, each with its own
// connection and stores (Storage). A job is handed over as a function of the worker's Storage
// and yields a QFuture that a coroutine awaits (QCoro resumes it on its own thread); the future
// holds the job's result or the exception it threw.
//
// Jobs given one key run one after the other in the order they were given, on one worker: the
// writes of one game never overtake each other. Other jobs go to whichever worker is free, oldest
// first. Destroying the pool runs every job already given before its workers end, so no write
// handed over is lost on shutdown.
class StoragePool {
public:
    // Opens `threads` connections (at least one), one after the other: the first brings the
    // schema up to date. Throws DatabaseError when the database cannot be opened or migrated.
    StoragePool(StorageSettings settings, int threads);
    ~StoragePool();
    StoragePool(const StoragePool&) = delete;
    StoragePool& operator=(const StoragePool&) = delete;

    int threadCount() const { return static_cast<int>(m_workers.size()); }

    template <typename Work> auto run(Work work) {
        auto [future, job] = package(std::move(work));
        post(-1, std::move(job));
        return future;
    }
    // After every job given before with the same `key`.
    template <typename Work> auto runInOrder(const QString& key, Work work) {
        auto [future, job] = package(std::move(work));
        post(workerFor(key), std::move(job));
        return future;
    }
    // Finished once every job given before it has run.
    QFuture<void> barrier();

private:
    using Job = std::function<void(Storage&)>;
    struct Queued {
        quint64 order = 0;
        Job job;
    };
    struct Worker {
        QThread* thread = nullptr;
        std::deque<Queued> own; // keyed jobs
    };

    template <typename Work> static auto package(Work work) {
        using Result = std::invoke_result_t<Work&, Storage&>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        Job job = [promise, work = std::move(work)](Storage& storage) mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    work(storage);
                else
                    promise->addResult(work(storage));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        };
        return std::pair{std::move(future), std::move(job)};
    }

    int workerFor(const QString& key) const;
    // To worker `index`'s own queue, or (-1) to the one every worker takes from.
    void post(int index, Job job);
    void serve(Worker& worker, Storage& storage);
    // Lets the workers finish what is queued, then joins them.
    void stop();

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Queued> m_shared;
    quint64 m_nextOrder = 0;
    bool m_stopping = false;
};
