/*
 * Starts the workers one at a time, and each worker opens its own Storage on its thread and then
 * loops in serve. post stamps every job with a rising order number under m_mutex, puts it on a
 * worker's own deque or on the shared one, and wakes all workers. A worker takes the older of the
 * two heads, so barrier, one job on each worker's own queue, finishes only after all jobs given
 * before it have run. stop sets m_stopping and joins each thread once its queues are empty.
 */
#include "storage_pool.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <future>

StoragePool::StoragePool(StorageSettings settings, int threads) {
    const auto shared = std::make_shared<const StorageSettings>(std::move(settings));
    // A count of zero or below still opens one worker.
    for (int i = 0; i < std::max(1, threads); ++i) {
        auto worker = std::make_unique<Worker>();
        std::promise<void> opened;
        std::future<void> ready = opened.get_future();
        Worker* w = worker.get();
        // The Storage is made, used and destroyed inside this thread; an open failure goes back
        // through the promise to ready.get() below.
        w->thread = QThread::create([this, w, shared, opened = std::move(opened)]() mutable {
            std::unique_ptr<Storage> storage;
            try {
                storage = std::make_unique<Storage>(*shared);
            } catch (...) {
                opened.set_exception(std::current_exception());
                return;
            }
            opened.set_value();
            serve(*w, *storage);
        });
        w->thread->setObjectName(QStringLiteral("storage %1").arg(i));
        // Stored before the thread starts, so the stop below also joins this thread when its
        // Storage fails to open.
        m_workers.push_back(std::move(worker));
        w->thread->start();
        try {
            // One at a time: the first migrates, the others find the schema done.
            ready.get();
        } catch (...) {
            // A throwing constructor runs no destructor, so the threads already started are
            // stopped and joined here before the exception goes on.
            stop();
            throw;
        }
    }
}

StoragePool::~StoragePool() {
    stop();
}

void StoragePool::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (const auto& worker : m_workers) {
        worker->thread->wait();
        delete worker->thread;
        worker->thread = nullptr;
    }
    m_workers.clear();
}

int StoragePool::workerFor(const QString& key) const {
    // While the worker count stays the same, a key lands on the same worker every time, which
    // keeps its jobs in order.
    return static_cast<int>(qHash(key) % m_workers.size());
}

void StoragePool::post(int index, Job job) {
    {
        const std::lock_guard lock(m_mutex);
        Queued queued{m_nextOrder++, std::move(job)};
        if (index < 0)
            m_shared.push_back(std::move(queued));
        else
            m_workers[static_cast<std::size_t>(index)]->own.push_back(std::move(queued));
    }
    m_wake.notify_all();
}

QFuture<void> StoragePool::barrier() {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // Each worker's copy counts down, and whichever runs last finishes the future.
    auto left = std::make_shared<std::atomic<int>>(threadCount());
    for (int i = 0; i < threadCount(); ++i)
        post(i, [promise, left](Storage&) {
            if (--*left == 0) promise->finish();
        });
    return future;
}

void StoragePool::serve(Worker& worker, Storage& storage) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock,
                        [&] { return m_stopping || !worker.own.empty() || !m_shared.empty(); });
            // The oldest of the two queues' heads: what was given first starts first, so a
            // barrier on every worker comes after everything given before it.
            std::deque<Queued>* from = nullptr;
            if (!worker.own.empty()) from = &worker.own;
            if (!m_shared.empty() && (!from || m_shared.front().order < from->front().order))
                from = &m_shared;
            // Returns only when stopping and both queues are empty, so jobs queued before stop
            // still run.
            if (!from) return; // stopping, and nothing left
            job = std::move(from->front().job);
            from->pop_front();
        }
        // Runs outside the lock, so post and the other workers go on while the job runs.
        job(storage);
    }
}
