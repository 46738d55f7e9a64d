#pragma once

#include "core/screen_load.h"
#include "features/auth/account_session.h"
#include "services/rating_service.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// The profile screen's state: the header for the session's kind, the player's ratings per
// category (none when signed out), and the account actions.
class ProfileScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY changed)
    Q_PROPERTY(bool guest READ guest NOTIFY changed)
    Q_PROPERTY(bool registered READ registered NOTIFY changed)
    // The ratings block: a guest session or a registered one with a token.
    Q_PROPERTY(bool showRatings READ showRatings NOTIFY changed)
    // "Match history": guest or registered.
    Q_PROPERTY(bool showHistory READ showHistory NOTIFY changed)
    // Four tiles, bullet to classical: { category, label, icon, value, line }.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)

public:
    static constexpr double kMaxContentWidth = 880;

    explicit ProfileScreenState(QObject* parent = nullptr);

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);
    bool loading() const { return m_load.loading(); }
    QString mode() const;
    QString title() const;
    QString subtitle() const;
    QString avatarLetter() const;
    bool guest() const { return mode() == QLatin1String("guest"); }
    bool registered() const { return mode() == QLatin1String("registered"); }
    bool showRatings() const { return m_session && m_session->hasSession(); }
    bool showHistory() const { return mode() != QLatin1String("none"); }
    QVariantList tiles() const;
    const std::optional<QList<services::UserRating>>& ratings() const { return m_ratings; }

    // The tile of one category given the player's ratings.
    static QVariantMap tileFor(const QString& category,
                               const std::optional<services::UserRating>& rating, bool loading);
    // Four tiles in a row from 640 logical pixels, else two.
    Q_INVOKABLE static int tilesPerRow(double width) { return width >= 640 ? 4 : 2; }
    // Side margins: 32 from a window width of 600, else 16.
    Q_INVOKABLE static int sideMargin(double width) { return width >= 600 ? 32 : 16; }
    // The account page of the web site for a language.
    static QString accountPageUrl(const QString& apiBase, const QString& languageCode);

    Q_INVOKABLE void load();
    // After the sign-in or registration screen closed: on success the new session's token goes
    // into the settings, the player's preferences are fetched and the profile reloads.
    Q_INVOKABLE void accountScreenClosed(bool signedIn);
    // Opens the account web page in the browser.
    Q_INVOKABLE void manageAccount();
    // Signs out; a failure is reported through message() and keeps the session.
    Q_INVOKABLE void logout();

signals:
    void sessionChanged();
    void changed();
    void message(const QString& text);

private:
    QCoro::Task<void> loadTask();
    QCoro::Task<void> logoutTask();

    QPointer<AccountSession> m_session;
    QMetaObject::Connection m_sessionConnection;
    std::optional<QList<services::UserRating>> m_ratings;
    ScreenLoad m_load;
};
