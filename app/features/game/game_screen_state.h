#pragma once

#include "features/auth/account_session.h"
#include "features/game/game_screen_services.h"
#include "services/settings/match_seek_mode.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppSettings;
class GameController;
class GameSfx;
struct GameControllerOptions;

namespace services {
class AuthService;
}

// The game screen's state and decisions: which view the body shows, the lobby choices (kept in
// the settings), the automatic search, notices, the result dialog once per game, the offline bot
// games and their upload, and the report flow. It owns the screen's one GameController; the QML
// page only lays out and binds.
//
// In QML it takes its services from the account `session` the navigator gives the screen and
// opens when the component is complete; tests construct it with their own services and call
// open().
class GameScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("features/auth/account_session.h")
    Q_MOC_INCLUDE("features/game/game_controller.h")
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(GameController* controller READ controller NOTIFY openedChanged)

    // The lobby.
    Q_PROPERTY(QString timeControl READ timeControl NOTIFY changed)
    Q_PROPERTY(QString opponent READ opponent NOTIFY changed)
    Q_PROPERTY(QString seekMode READ seekModeName NOTIFY changed)
    Q_PROPERTY(bool autoSearch READ autoSearch NOTIFY changed)
    Q_PROPERTY(int botLevel READ botLevel NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QVariant stats READ stats NOTIFY changed)

    // The offline setup.
    Q_PROPERTY(bool offlineSetupOpen READ offlineSetupOpen NOTIFY changed)
    Q_PROPERTY(int offlineSetupLevel READ offlineSetupLevel NOTIFY changed)
    Q_PROPERTY(bool engineAvailable READ engineAvailable NOTIFY changed)

    // The body and the frame.
    // "offline-setup", "board", "connecting", "failed" or "lobby".
    Q_PROPERTY(QString bodyKey READ bodyKey NOTIFY changed)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed)
    Q_PROPERTY(QString connectionLabel READ connectionLabel NOTIFY changed)
    Q_PROPERTY(bool resultShown READ resultShown NOTIFY changed)

public:
    explicit GameScreenState(QObject* parent = nullptr);
    // Closes the screen if it is still open.
    ~GameScreenState() override;

    // Takes the services from here before open().
    void configure(std::shared_ptr<AppSettings> settings,
                   std::shared_ptr<services::AuthService> auth, GameScreenServices services,
                   std::unique_ptr<GameControllerOptions> controllerOptions = {});

    // The screen opens: lobby choices from the settings, the controller and the sounds are made,
    // and the online start begins.
    void open();
    // The screen closes: listeners stop, the sounds and the controller are disposed.
    void close();

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);
    GameController* controller() const { return m_controller.get(); }

    QString timeControl() const { return m_timeControl; }
    QString opponent() const { return m_opponent; }
    MatchSeekMode seekMode() const { return m_seekMode; }
    QString seekModeName() const { return storageName(m_seekMode); }
    bool autoSearch() const { return m_autoSearch; }
    int botLevel() const;
    bool searching() const;
    QVariant stats() const;
    bool offlineSetupOpen() const { return m_offlineSetupOpen; }
    int offlineSetupLevel() const { return m_offlineSetupLevel; }
    bool engineAvailable() const;
    QString bodyKey() const;
    bool reconnecting() const;
    QString connectionLabel() const;
    bool resultShown() const { return m_resultShown; }
    const std::optional<QString>& offlineClientGameId() const { return m_offlineClientGameId; }

    // The token the online session service holds now (maybe one about to expire).
    std::optional<QString> accessToken() const;
    // The token for a request made now: the session's current one, renewed when it is about to
    // expire; without the session's token provider, the one the online service holds.
    QCoro::Task<std::optional<QString>> currentToken();

    void classBegin() override {}
    void componentComplete() override;

    // Lobby callbacks.
    Q_INVOKABLE void chooseTimeControl(const QString& preset);
    Q_INVOKABLE void chooseOpponent(const QString& kind);
    Q_INVOKABLE void chooseSeekMode(const QString& mode);
    Q_INVOKABLE void chooseBotLevel(int level);
    Q_INVOKABLE void setAutoSearch(bool value);
    Q_INVOKABLE void findMatch();
    Q_INVOKABLE void cancelSearch();

    // Offline bot games.
    Q_INVOKABLE void openOfflineBotSetup();
    Q_INVOKABLE void closeOfflineBotSetup();
    Q_INVOKABLE void chooseOfflineSetupLevel(int level);
    Q_INVOKABLE void startOfflineBot();
    Q_INVOKABLE void retryConnection();

    // The board section.
    // A board move; "accepted" or "rejected" (a rejection shows "Invalid move").
    Q_INVOKABLE QString move(int from, int to, const QString& promotion = {});
    // A fresh local board, or turning the board: the controller changes, then the view rebuilds.
    Q_INVOKABLE void newLocalGame();
    Q_INVOKABLE void flipBoard();

    // The result dialog's "New game": another bot game at the same level after a bot game,
    // otherwise back to the lobby.
    Q_INVOKABLE void newGameAfterResult();
    // Sends a report about the opponent with the reason (trimmed); the outcome is a notice.
    Q_INVOKABLE void reportOpponent(const QString& reason);

    // The asynchronous steps, for callers that wait for them.
    QCoro::Task<void> findMatchTask();
    QCoro::Task<void> startOfflineBotTask(int level);
    QCoro::Task<void> reportOpponentTask(QString reason);

signals:
    void sessionChanged();
    void openedChanged();
    void changed();
    // A transient message at the bottom of the screen for `milliseconds`.
    void notice(const QString& text, int milliseconds);
    // Show the result dialog. `reportOffered`: the "Report player" action is there.
    void resultReady(const QString& resultLabel, const QString& reasonText,
                     const QString& ratingLine, bool reportOffered);
    // Leave the screen for the home route.
    void leaveRequested();
    // The realtime service announced a release for the platform `platform` (may be empty).
    void releaseAnnounced(const QString& platform);

private:
    void onControllerChanged();
    void onSettingsChanged();
    void maybeAutoSearch();
    void maybeShowResult();
    void maybeShowError();
    void maybeShowDrawOffer();
    QCoro::Task<void> presentResult(QString result);
    // True when the finished bot game is stored.
    QCoro::Task<bool> enqueueOfflineGame();
    QCoro::Task<void> flushOfflineGamesBestEffort();
    QCoro::Task<std::optional<QString>> ratingChangeLine();
    void rematchOfflineBot();
    void showNotice(const QString& text, int milliseconds);

    QPointer<AccountSession> m_session;
    std::shared_ptr<AppSettings> m_settings;
    std::shared_ptr<services::AuthService> m_auth;
    GameScreenServices m_services;
    std::unique_ptr<GameControllerOptions> m_controllerOptions;
    std::unique_ptr<GameController> m_controller;
    std::unique_ptr<GameSfx> m_sfx;
    bool m_open = false;

    QString m_timeControl = QStringLiteral("3+0");
    QString m_opponent = QStringLiteral("any");
    MatchSeekMode m_seekMode = MatchSeekMode::random;
    bool m_autoSearch = false;
    bool m_autoSearchFired = false;
    bool m_resultShown = false;
    std::optional<QString> m_lastShownCode;
    int m_lastDrawPhase = 0; // DrawOfferPhase::none
    bool m_offlineSetupOpen = false;
    int m_offlineSetupLevel = 3;
    std::optional<QString> m_offlineClientGameId;
    std::optional<std::chrono::sys_time<std::chrono::microseconds>> m_offlineStartedAt;
};

// The rating line of the result dialog: "Rating 1500 → 1512 (+12)" with a rating from before the
// game, else "Rating 1512" or "1512 · #7" with a rank.
QString ratingLineText(std::optional<int> before, double after, int rank);
