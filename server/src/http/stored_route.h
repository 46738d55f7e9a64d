#pragma once

#include "http_server.h"

#include <functional>

class StoragePool;
struct Storage;

// A route whose answer is all database work: `handler` runs on one of the storage pool's threads
// with that thread's stores, while the event loop goes on; the request is answered when it
// returns. It may use what is safe from any thread besides (the access tokens, constant limits).
using StoredHandler = std::function<ServiceResponse(const ServiceRequest&, Storage&)>;
void routeStored(HttpServer& http, StoragePool& pool, const QByteArray& method, const QString& path,
                 StoredHandler handler);
