#pragma once

#include "services/settings/app_settings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <memory>

namespace features::auth {
class AuthService;
}
namespace services {
class AuthService;
}

// The account session as views see it: the account AuthService's mode, token and username,
// re-read after every change a screen makes (screens that change it call refresh()) and after
// the session service adopted a guest session by itself.
//
// The program's session also shares the whole session service (the online AuthService beside
// the account one) and the settings with the screens that keep them for as long as they are
// shown (the game screen).
class AccountSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The account session belongs to the application root.")
    // "none", "guest" or "registered".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool hasToken READ hasToken NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    // Guest, or registered with an access token held.
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(AppSettings* settings READ settings CONSTANT)

public:
    AccountSession(std::shared_ptr<features::auth::AuthService> service, AppSettings* settings,
                   QObject* parent = nullptr);
    AccountSession(std::shared_ptr<features::auth::AuthService> service,
                   std::shared_ptr<services::AuthService> online,
                   std::shared_ptr<AppSettings> settings, QObject* parent = nullptr);

    QString mode() const;
    bool hasToken() const;
    QString username() const;
    bool hasSession() const;
    AppSettings* settings() const { return m_settings; }
    const std::shared_ptr<features::auth::AuthService>& service() const { return m_service; }
    // Shared by the program's session only; none for a session over borrowed settings.
    const std::shared_ptr<services::AuthService>& online() const { return m_online; }
    const std::shared_ptr<AppSettings>& sharedSettings() const { return m_sharedSettings; }

    // Tells the views to read the session again.
    Q_INVOKABLE void refresh() { emit changed(); }

signals:
    void changed();
    // Outcomes that outlive the screen that started them: the shell shows the message, and after
    // a deletion takes the navigator back to the single home route.
    void notice(const QString& text);
    void accountDeleted();

private:
    void followAdoptions();

    std::shared_ptr<features::auth::AuthService> m_service;
    QPointer<AppSettings> m_settings;
    std::shared_ptr<services::AuthService> m_online;
    std::shared_ptr<AppSettings> m_sharedSettings;
};

// The text a screen shows for a failure: an AuthException's own text, else the error's message.
QString failureText(std::exception_ptr error);
