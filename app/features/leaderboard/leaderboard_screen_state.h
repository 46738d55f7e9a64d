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
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The leaderboard screen's state: the blitz board at 10 or 100 rows, the player's own blitz
// rating, loading and failure. Holds its own rating service and closes it when the screen goes.
class LeaderboardScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(int limit READ limit NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Rows of { rank, title, subtitle, trailing }.
    Q_PROPERTY(QVariantList entries READ entryRows NOTIFY changed)
    // The player's own line ("1523 · #7" or "Rating 1523"), "" when the rating is unknown.
    Q_PROPERTY(QString playerLine READ playerLine NOTIFY changed)
    Q_PROPERTY(bool playerProvisional READ playerProvisional NOTIFY changed)

public:
    static constexpr double kMaxContentWidth = 440;

    explicit LeaderboardScreenState(QObject* parent = nullptr);
    ~LeaderboardScreenState() override;

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);
    int limit() const { return m_limit; }
    bool loading() const { return m_load.loading(); }
    QString errorText() const { return m_load.failure(); }
    QVariantList entryRows() const;
    QString playerLine() const;
    bool playerProvisional() const { return m_player && m_player->isProvisional; }
    const QList<services::LeaderboardEntry>& entries() const { return m_entries; }
    const std::optional<services::UserRating>& playerRating() const { return m_player; }

    static QVariantMap entryRow(const services::LeaderboardEntry& entry);
    static QString playerLineFor(const services::UserRating& rating);

    Q_INVOKABLE void load();
    // 10 or 100; choosing the current limit does nothing.
    Q_INVOKABLE void setLimit(int limit);

signals:
    void sessionChanged();
    void changed();

private:
    QCoro::Task<void> loadTask();

    QPointer<AccountSession> m_session;
    std::shared_ptr<services::RatingService> m_service;
    int m_limit = 10;
    ScreenLoad m_load{true};
    QList<services::LeaderboardEntry> m_entries;
    std::optional<services::UserRating> m_player;
};
