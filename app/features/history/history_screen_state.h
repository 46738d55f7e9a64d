#pragma once

#include "core/screen_load.h"
#include "features/auth/account_session.h"
#include "services/game_history_service.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

// The match history screen's state: loading, sign-in required or a failure text, then the
// player's opponents and recent games as rows ready to show. Holds its own history service and
// closes it when the screen goes away.
class HistoryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool signInRequired READ signInRequired NOTIFY changed)
    // What the error state shows: the sign-in line or the failure's text form; "" for none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Rows of { title, subtitle, trailing }; a game's row also has the game's `id`.
    Q_PROPERTY(QVariantList opponents READ opponentRows NOTIFY changed)
    Q_PROPERTY(QVariantList games READ gameRows NOTIFY changed)
    // Older games may follow the ones shown: the last page read was a full one.
    Q_PROPERTY(bool hasMoreGames READ hasMoreGames NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)

public:
    static constexpr double kMaxContentWidth = 560;

    explicit HistoryScreenState(QObject* parent = nullptr);
    ~HistoryScreenState() override;

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);
    bool loading() const { return m_load.loading(); }
    bool signInRequired() const { return m_signInRequired; }
    bool hasMoreGames() const { return m_hasMoreGames; }
    bool loadingMore() const { return m_loadingMore; }
    QString errorText() const;
    QVariantList opponentRows() const;
    QVariantList gameRows() const;
    const QList<services::GameHistoryEntry>& games() const { return m_games; }
    const QList<protocol::OpponentStats>& opponents() const { return m_opponents; }

    // "Win", "Loss", "Draw" for the service's words; any other result as it is.
    static QString resultLabel(const QString& result);
    // The game row's rating change: "—" unknown, "+12" for a gain, else the number as it is.
    static QString ratingChangeText(std::optional<int> delta);
    // The opponent row's sum: "+7", "0", "-7".
    static QString ratingSumText(int sum);
    static QVariantMap gameRow(const services::GameHistoryEntry& game);
    static QVariantMap opponentRow(const protocol::OpponentStats& stats);

    // Uploads the queued offline games, then fetches the games and the opponents.
    Q_INVOKABLE void load();
    // Appends the page of games older than the last one shown.
    Q_INVOKABLE void loadMore();

signals:
    void sessionChanged();
    void changed();
    // A failure to show for a moment; the list stays as it was.
    void message(const QString& text);

private:
    QCoro::Task<void> loadTask();
    QCoro::Task<void> loadMoreTask();

    QPointer<AccountSession> m_session;
    std::shared_ptr<services::GameHistoryService> m_service;
    // Only the latest load's answer is applied; a reload also drops a page still on its way.
    ScreenLoad m_load{true};
    bool m_signInRequired = false;
    bool m_hasMoreGames = false;
    bool m_loadingMore = false;
    QList<services::GameHistoryEntry> m_games;
    QList<protocol::OpponentStats> m_opponents;
};
