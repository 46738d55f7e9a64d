#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace services {

// Where a REST caller gets the player's bearer token, at the moment of each request. Access tokens
// last minutes; a copy kept by a caller is refused once it has expired, so nobody keeps one.
class TokenProvider {
public:
    virtual ~TokenProvider() = default;
    // A token to send now: the session's own while it is still valid, else a renewed one. None
    // without a session.
    virtual QCoro::Task<std::optional<QString>> currentToken() = 0;
    // The service refused `rejected`: a different, renewed token, or none when renewing gave
    // nothing new.
    virtual QCoro::Task<std::optional<QString>> renewedToken(QString rejected) = 0;
};

// There is no session to send a request for.
class NoSessionError : public std::runtime_error {
public:
    NoSessionError() : std::runtime_error("no session") {}
};

// True when `failure` is an `Error` whose status says the service refused the token (401).
template <typename Error> bool isTokenRefusal(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        return error.status() == 401;
    } catch (...) {
    }
    return false;
}

// Runs `send` with the current token. When it fails with an error that `refused` takes for the
// service refusing the token (HTTP 401), the token is renewed once and `send` runs once more with
// the renewed token; that outcome is final. Without a session nothing is sent and it fails with
// NoSessionError. The provider is kept alive until the exchange ends.
template <typename R>
QCoro::Task<R> withCurrentToken(std::shared_ptr<TokenProvider> provider,
                                std::function<QCoro::Task<R>(QString token)> send,
                                std::function<bool(std::exception_ptr)> refused) {
    if (!provider) throw NoSessionError();
    const std::optional<QString> token = co_await provider->currentToken();
    if (!token || token->isEmpty()) throw NoSessionError();
    std::exception_ptr failure;
    try {
        co_return co_await send(*token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!refused(failure)) std::rethrow_exception(failure);
    const std::optional<QString> renewed = co_await provider->renewedToken(*token);
    if (!renewed || renewed->isEmpty()) std::rethrow_exception(failure);
    co_return co_await send(*renewed);
}

} // namespace services
