/*
 * Adapts the account AuthService to what QML views read. Each property getter asks the service
 * afresh, so the values stay current as long as changed() fires after every session change.
 * changed() comes from refresh() calls and from the service's sessionAdopted signal, which both
 * constructors connect. failureText turns a caught failure into the text a screen shows.
 */
#include "features/auth/account_session.h"

#include "features/auth/account_auth_service.h"
#include "services/auth_http_io.h"
#include "services/settings/app_settings.h"

AccountSession::AccountSession(std::shared_ptr<features::auth::AuthService> service,
                               AppSettings* settings, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_settings(settings) {
    followAdoptions();
}

AccountSession::AccountSession(std::shared_ptr<features::auth::AuthService> service,
                               std::shared_ptr<services::AuthService> online,
                               std::shared_ptr<AppSettings> settings, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_settings(settings.get()),
      m_online(std::move(online)), m_sharedSettings(std::move(settings)) {
    followAdoptions();
}

void AccountSession::followAdoptions() {
    // Forwards sessionAdopted straight to changed(). This object is the connection's context, so
    // the connection ends with it.
    connect(m_service.get(), &features::auth::AuthService::sessionAdopted, this,
            &AccountSession::changed);
}

QString AccountSession::mode() const {
    switch (m_service->mode()) {
    case features::auth::AuthMode::guest:
        return QStringLiteral("guest");
    case features::auth::AuthMode::registered:
        return QStringLiteral("registered");
    case features::auth::AuthMode::none:
        break;
    }
    return QStringLiteral("none");
}

bool AccountSession::hasToken() const {
    // A token that is held but empty counts as none, so a registered session holding "" has no
    // session in hasSession().
    return m_service->accessToken().has_value() && !m_service->accessToken()->isEmpty();
}

QString AccountSession::username() const {
    return m_service->username().value_or(QString());
}

bool AccountSession::hasSession() const {
    switch (m_service->mode()) {
    case features::auth::AuthMode::guest:
        return true;
    case features::auth::AuthMode::registered:
        return hasToken();
    case features::auth::AuthMode::none:
        break;
    }
    return false;
}

// Rethrows to learn the error's type. An AuthException gives its own text, another std::exception
// its message decoded as UTF-8, and anything else the fixed fallback.
QString failureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AuthException& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}
