#pragma once

#include "http_server.h"
#include "keyed_turns.h"
#include "store/account_store.h"

#include <QObject>
#include <qcoro/qcorotask.h>

struct Storage;

class GameService;

// "/api/v1/guest", "/login", "/register", "/refresh", "/logout" and DELETE "/api/v1/me".
// Their database work runs on the storage threads (a route's whole work when it only reads and
// writes the database); sign-in, registration and deletion also hash on the thread pool. When every
// hashing slot is busy, or the counts shared through the broker are out of reach, they answer 503
// with "Retry-After" (the service's trouble, not this client's doing); sign-ins the throttle holds
// back and sign-ups beyond the address's allowance get 429 with "Retry-After".
class SessionRoutes : public QObject {
    Q_OBJECT
public:
    static constexpr const char* cookieName = "brevane_refresh";
    // Failed sign-ins are answered no sooner than this after the request arrived.
    static constexpr int failureFloorMs = 400;

    SessionRoutes(GameService& service, HttpServer& http);

private:
    QCoro::Task<ServiceResponse> guest(ServiceRequest request);
    // The 429 for a new account beyond the client address's allowance (503 when the allowance
    // cannot be consulted); counts one otherwise.
    QCoro::Task<std::optional<ServiceResponse>> signupRefusal(ServiceRequest request);
    ServiceResponse refresh(const ServiceRequest& request, Storage& storage) const;
    ServiceResponse logout(const ServiceRequest& request, Storage& storage) const;
    QCoro::Task<ServiceResponse> login(ServiceRequest request);
    QCoro::Task<ServiceResponse> registerAccount(ServiceRequest request);
    QCoro::Task<ServiceResponse> deleteAccount(ServiceRequest request);

    // 200 with {"tokens": …, "user": …} and a new refresh cookie.
    ServiceResponse tokenResponse(const Account& account, const QString& refreshToken) const;
    QByteArray refreshCookie(const QString& token) const;
    QByteArray expiredCookie() const;

    GameService& m_service;
    HttpServer& m_http;
    KeyedTurns m_registrations;
};
