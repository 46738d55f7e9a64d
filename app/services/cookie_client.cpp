/*
 * Wraps another HTTP client so that each request carries the cookies the persistent store holds
 * for its URL, and each response's Set-Cookie values are kept before the caller sees the response.
 * createAuthClient builds one over a new network client, with the store in the application support
 * directory. Stores are shared by folder, so clients made for the same folder see the same
 * cookies.
 */
#include "services/cookie_client.h"

#include "platform/app_directories.h"

CookieClient::CookieClient(std::shared_ptr<HttpClient> inner,
                           std::shared_ptr<PersistentCookieStore> store)
    : m_inner(std::move(inner)), m_store(std::move(store)) {}

void CookieClient::close() {
    m_inner->close();
}

QCoro::Task<std::unique_ptr<HttpResponse>> CookieClient::send(HttpRequest request) {
    // Hold both for the whole exchange: the client may be dropped while a request is under way.
    const auto inner = m_inner;
    const auto store = m_store;
    // A closed inner client fails here, before the store is touched.
    if (inner->isClosed()) throw HttpException(kHttpClientClosedMessage);
    const QUrl url = request.url;

    const QList<StoredCookie> cookies = co_await store->cookiesForUrl(url);
    // Stored cookies replace any cookie header the caller set, whatever its letter case; when
    // nothing is stored, the caller's header stays.
    if (!cookies.isEmpty()) {
        request.headers.removeIf([](const auto& header) {
            return header.first.compare("cookie", Qt::CaseInsensitive) == 0;
        });
        request.headers.append({QByteArrayLiteral("cookie"), cookieHeaderValue(cookies)});
    }

    auto response = co_await inner->send(std::move(request));
    const QList<QByteArray> values = response->setCookieValues();
    // The cookies that were sent go along with the answer, so a deletion in it only ends the
    // values this request carried.
    if (!values.isEmpty()) co_await store->storeFromResponse(url, values, cookies);
    co_return response;
}

QCoro::Task<std::shared_ptr<CookieClient>> createAuthClient(const AppDirectories& directories,
                                                            SecureStore* secureStore) {
    const QString support = directories.applicationSupport();
    // An empty support path would put the cookie folder at the filesystem root, so it is refused.
    if (support.isEmpty())
        throw AppDirectoriesError("the application support directory is not available");
    auto store = co_await PersistentCookieStore::open(support + QLatin1String(kAuthCookieFolder),
                                                      secureStore);
    co_return std::make_shared<CookieClient>(std::make_shared<NetworkHttpClient>(),
                                             std::move(store));
}
