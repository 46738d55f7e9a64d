#pragma once

#include "auth/login_throttle.h"
#include "http_server.h"
#include "store/account_store.h"

#include <QObject>

class GameService;

// "/api/v1/guest", "/login", "/register", "/refresh", "/logout" and DELETE "/api/v1/me".
// Sign-in, registration and deletion hash on the thread pool and answer later; answers still
// pending when the service goes away are dropped with it. When every hashing slot is busy they
// answer 503 with "Retry-After" (the service's capacity, not this client's doing); sign-ins the
// throttle holds back and sign-ups beyond the address's allowance get 429 with "Retry-After".
class SessionRoutes : public QObject {
    Q_OBJECT
public:
    static constexpr const char* cookieName = "brevane_refresh";
    // Failed sign-ins are answered no sooner than this after the request arrived.
    static constexpr int failureFloorMs = 400;

    SessionRoutes(GameService& service, HttpServer& http);

private:
    ServiceResponse guest(const ServiceRequest& request);
    // The 429 for a new account beyond the client address's allowance; counts one otherwise.
    std::optional<ServiceResponse> signupRefusal(const ServiceRequest& request);
    ServiceResponse refresh(const ServiceRequest& request);
    ServiceResponse logout(const ServiceRequest& request);
    void login(const ServiceRequest& request, HttpServer::Answer answer);
    void registerAccount(const ServiceRequest& request, HttpServer::Answer answer);
    void deleteAccount(const ServiceRequest& request, HttpServer::Answer answer);

    // 200 with {"tokens": …, "user": …} and a new refresh cookie.
    ServiceResponse tokenResponse(const Account& account, const QString& refreshToken) const;
    QByteArray refreshCookie(const QString& token) const;
    QByteArray expiredCookie() const;

    GameService& m_service;
    HttpServer& m_http;
    LoginThrottle m_throttle;
};
