#pragma once

#include "core/http_client.h"
#include "services/cookie_store.h"

class AppDirectories;
class SecureStore;

// The session service's HTTP client: sends the cookies the store holds for each request and
// keeps the cookies of each response before handing the response over.
class CookieClient final : public HttpClient {
public:
    CookieClient(std::shared_ptr<HttpClient> inner, std::shared_ptr<PersistentCookieStore> store);

    QCoro::Task<std::unique_ptr<HttpResponse>> send(HttpRequest request) override;
    // Closes the inner client; the cookies stay on disk.
    void close() override;
    bool isClosed() const override { return m_inner->isClosed(); }

    PersistentCookieStore& cookieStore() const { return *m_store; }

private:
    std::shared_ptr<HttpClient> m_inner;
    std::shared_ptr<PersistentCookieStore> m_store;
};

// The folder of the session's cookies below the application support directory.
inline constexpr char kAuthCookieFolder[] = "/bv_auth_cookies";

// A new CookieClient over a new network client, with the cookie store in
// "<application support>/bv_auth_cookies". Fails when that directory cannot be resolved.
QCoro::Task<std::shared_ptr<CookieClient>> createAuthClient(const AppDirectories& directories,
                                                            SecureStore* secureStore);
