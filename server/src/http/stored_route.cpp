/*
 * Turns a storage handler into an HTTP route. The handler runs as a job on the storage pool, and
 * answerStored awaits that job's future, so the event loop keeps serving other requests until the
 * answer is ready.
 */
#include "stored_route.h"

#include "store/storage_pool.h"

#include <qcoro/qcorofuture.h>

namespace {

QCoro::Task<ServiceResponse> answerStored(QFuture<ServiceResponse> answer) {
    co_return co_await answer;
}

} // namespace

void routeStored(HttpServer& http, StoragePool& pool, const QByteArray& method, const QString& path,
                 StoredHandler handler) {
    // The pool is captured by reference, so it must outlive every route registered here; the
    // handler is moved into the route once and copied into each job.
    http.routeTask(method, path, [&pool, handler = std::move(handler)](ServiceRequest request) {
        return answerStored(pool.run([handler, request = std::move(request)](Storage& storage) {
            return handler(request, storage);
        }));
    });
}
