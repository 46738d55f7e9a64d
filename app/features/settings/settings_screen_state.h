#pragma once

#include "features/auth/account_session.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

// The settings screen's rules and account actions. Appearance and the other settings are written
// straight through the settings' setters; this class holds what needs waiting or a decision.
class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    // "none", "guest" or "registered".
    Q_PROPERTY(QString accountMode READ accountMode NOTIFY sessionChanged)
    Q_PROPERTY(QString username READ username NOTIFY sessionChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The account card: its line for the mode; for a registered player the name and the account
    // actions (usable while nothing runs), otherwise the two sign-in buttons with the one to
    // press first filled ("filled" or "outlined").
    Q_PROPERTY(QString accountSubtitle READ accountSubtitle NOTIFY sessionChanged)
    Q_PROPERTY(bool registered READ registered NOTIFY sessionChanged)
    Q_PROPERTY(QString accountName READ accountName NOTIFY sessionChanged)
    Q_PROPERTY(bool offersSignIn READ offersSignIn NOTIFY sessionChanged)
    Q_PROPERTY(QString createAccountKind READ createAccountKind NOTIFY sessionChanged)
    Q_PROPERTY(QString signInKind READ signInKind NOTIFY sessionChanged)
    Q_PROPERTY(bool accountActionsEnabled READ accountActionsEnabled NOTIFY busyChanged)

public:
    static constexpr double kSideListBreakpoint = 820;
    static constexpr double kPickerWideBreakpoint = 420;

    using QObject::QObject;

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);
    QString accountMode() const;
    QString username() const;
    bool busy() const { return m_busy; }
    QString accountSubtitle() const;
    bool registered() const { return accountMode() == QLatin1String("registered"); }
    bool offersSignIn() const { return !registered(); }
    QString accountName() const;
    QString createAccountKind() const;
    QString signInKind() const;
    bool accountActionsEnabled() const { return !m_busy; }

    // Category list beside the page from 820.
    Q_INVOKABLE static bool sideList(double width) { return width >= kSideListBreakpoint; }
    // Style picker columns: 3 from a card width of 420, else 2.
    Q_INVOKABLE static int pickerColumns(double width) {
        return width >= kPickerWideBreakpoint ? 3 : 2;
    }
    // The swatch colours [light square, dark square] of a style: its own squares, or for
    // "classic" those of the board style; never night-dimmed.
    Q_INVOKABLE static QVariantList swatch(const QString& style, const QString& boardStyle);
    // The board style is chosen only in the "classic" style; the others bring their own squares.
    Q_INVOKABLE static bool offersBoardStyle(const QString& appThemeStyle) {
        return appThemeStyle == QLatin1String("classic");
    }
    // The language marked chosen: the one the settings keep, or the active one when they keep
    // none.
    Q_INVOKABLE static QString shownLanguage(const QString& chosen, const QString& active) {
        return chosen.isEmpty() ? active : chosen;
    }
    // The selected category index kept within the list.
    Q_INVOKABLE static int clampCategory(int index, int count);

    // After the registration or sign-in screen closed; `openedInMode` is the account mode when it
    // was opened. From a guest session with success: copy the token into the settings, fetch
    // the server's preferences, and (registration) confirm. Without a session: copy the token,
    // whatever the result.
    Q_INVOKABLE void registrationClosed(bool succeeded, const QString& openedInMode);
    Q_INVOKABLE void loginClosed(bool succeeded, const QString& openedInMode);
    // Signs out; the screen closes on success.
    Q_INVOKABLE void logout();
    // Deletes the account with the confirmation text; blank does nothing. The outcome goes out
    // through the session, so it is shown even if this screen has gone meanwhile.
    Q_INVOKABLE void deleteAccount(const QString& confirmation);

signals:
    void sessionChanged();
    void busyChanged();
    void message(const QString& text);
    void closeRequested();

private:
    QCoro::Task<void> afterAccountScreen(bool succeeded, QString openedInMode, bool confirm);
    QCoro::Task<void> logoutTask();
    QCoro::Task<void> deleteTask(QString confirmation);
    void setBusy(bool busy);

    QPointer<AccountSession> m_session;
    QMetaObject::Connection m_sessionConnection;
    bool m_busy = false;
};
