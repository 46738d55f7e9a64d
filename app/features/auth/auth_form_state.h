#pragma once

#include "features/auth/account_session.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

// One submission at a time of the sign-in or registration form: busy while it runs, then
// succeeded() or failed() with the text to show.
class AuthFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using QObject::QObject;

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);
    bool busy() const { return m_busy; }

    // The email is sent trimmed, the password as typed. Ignored while busy.
    Q_INVOKABLE void submitLogin(const QString& email, const QString& password);
    // The display name and email are sent trimmed, the password as typed. Ignored while busy.
    Q_INVOKABLE void submitRegister(const QString& displayName, const QString& email,
                                    const QString& password);

signals:
    void sessionChanged();
    void busyChanged();
    void succeeded();
    void failed(const QString& text);

private:
    QCoro::Task<void> run(QCoro::Task<void> exchange);
    void setBusy(bool busy);

    QPointer<AccountSession> m_session;
    bool m_busy = false;
};
