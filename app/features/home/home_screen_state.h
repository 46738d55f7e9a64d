#pragma once

#include "core/screen_load.h"
#include "features/auth/account_session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// The home screen's state: the player's rating and rank with its loading flag, the blocks that
// show for the session's mode, and the screen's actions.
class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(QVariant rating READ ratingValue NOTIFY ratingChanged)
    Q_PROPERTY(int rank READ rank NOTIFY ratingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY ratingChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY ratingChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY sessionChanged)
    Q_PROPERTY(bool guest READ guest NOTIFY sessionChanged)
    // The username of a registered player, "" otherwise.
    Q_PROPERTY(QString username READ username NOTIFY sessionChanged)
    Q_PROPERTY(bool showAccountCard READ showAccountCard NOTIFY sessionChanged)
    Q_PROPERTY(bool showGuestButton READ hasSessionless NOTIFY sessionChanged)

public:
    static constexpr double kWideBreakpoint = 860;
    static constexpr double kBrandBreakpoint = 900;

    using QObject::QObject;

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);

    std::optional<double> rating() const { return m_rating; }
    QVariant ratingValue() const { return m_rating ? QVariant(*m_rating) : QVariant(); }
    int rank() const { return m_rank; }
    bool loading() const { return m_load.loading(); }
    QString ratingText() const { return formatRating(m_rating, m_rank, m_load.loading()); }
    bool hasSession() const { return m_session && m_session->hasSession(); }
    bool guest() const { return m_session && m_session->mode() == QLatin1String("guest"); }
    QString username() const;
    bool showAccountCard() const {
        return !m_session || m_session->mode() != QLatin1String("registered");
    }
    bool hasSessionless() const { return !hasSession(); }

    // "…" while loading, "—" without a rating, else the rating rounded half away from zero and,
    // for a rank of 1 or more, " · #" and the rank.
    static QString formatRating(std::optional<double> rating, int rank, bool loading);
    // Hero and tiles side by side from 860; the top bar's brand only below 900.
    Q_INVOKABLE static bool wide(double width) { return width >= kWideBreakpoint; }
    Q_INVOKABLE static bool showBrand(double width) { return width < kBrandBreakpoint; }

    // Fetches the rating for the current session.
    Q_INVOKABLE void loadRating();
    // Reads the session again and reloads the rating.
    Q_INVOKABLE void refresh();
    // Starts a guest session; a failure is reported through message().
    Q_INVOKABLE void continueAsGuest();

signals:
    void sessionChanged();
    void ratingChanged();
    // A transient message for the player.
    void message(const QString& text);

private:
    QCoro::Task<void> loadRatingTask();
    QCoro::Task<void> continueAsGuestTask();
    void clearRating();

    QPointer<AccountSession> m_session;
    QMetaObject::Connection m_sessionConnection;
    std::optional<double> m_rating;
    int m_rank = 0;
    // Only the latest load's answer is applied.
    ScreenLoad m_load;
};
