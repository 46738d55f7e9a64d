#pragma once

#include "failing_secure_store.h"
#include "features/auth/account_auth_service.h"
#include "features/game/game_controller.h"
#include "platform/app_directories.h"
#include "services/auth_service.h"
#include "services/game_history_service.h"
#include "services/offline_game_draft.h"
#include "services/rating_service.h"
#include "services/settings/app_settings.h"
#include "support/memory_secure_store.h"

#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <qcoro/qcorotask.h>
#include <random>

class SoakLedger;

// One person using the App for a day, built from the App's own services with no screens: the
// two session services over a cookie store on disk, the settings, the rating and history
// services, the offline game queue and its upload, and a game controller per game screen. Its
// secure store is held in memory behind a store that the fault injector can make fail.
//
// Besides acting, the player watches what the App tells it: every access token it is handed must
// speak for the same account until the player itself signs out, registers anew or deletes it.
class SoakPlayer : public QObject {
    Q_OBJECT
public:
    SoakPlayer(QString name, QString apiBase, QUrl realtime, SoakLedger& ledger, quint64 seed);
    ~SoakPlayer() override;

    const QString& name() const { return m_name; }
    FailingSecureStore& keyring() { return m_keyring; }
    std::mt19937_64& random() { return m_random; }
    bool registered() const { return m_registered; }
    QString apiBase() const { return m_apiBase; }

    // ---- What people do ----

    // Starts the App (again): session services made anew over the stored session and cookies,
    // the settings loaded from the store and then from the service with start-up's token, and
    // the offline games uploaded. The first start opens a guest session.
    QCoro::Task<void> startApp();
    // The home screen: ratings and history fetched at the same time, each asking for a token.
    QCoro::Task<void> openHome();
    // A setting changed from the lobby (with the token the settings already hold) or from the
    // settings screen (which copies the session's token first).
    QCoro::Task<void> changeSetting(bool fromSettingsScreen);
    // Plays offline bot games and queues them as the game screen does; uploads afterwards when
    // `upload`.
    QCoro::Task<void> playOfflineGames(int count, bool upload);
    QCoro::Task<void> registerAccount();
    QCoro::Task<void> signOutAndIn();
    // Deletes the account (the player asked for it) and carries on as a new guest.
    QCoro::Task<bool> deleteAccount();
    QCoro::Task<void> uploadOfflineGames();

    // A game screen's controller, connected to the realtime service (null when it could not
    // connect in time).
    QCoro::Task<std::unique_ptr<GameController>> openGameScreen();
    // The next move this player makes, or nothing when it has none.
    std::optional<chess::BoardMove> pickMove(const chess::Game& game);

    // ---- What the checks read ----

    // A token from renewing the stored session without guest fallback, or nothing. Used last: the
    // App's own session service does not learn of the renewal.
    QCoro::Task<std::optional<QString>> renewForCheck();
    qint64 expectedUserId() const { return m_expectedUserId; }
    // The last value the player chose for each setting it changed.
    const std::optional<int>& lastBotLevel() const { return m_lastBotLevel; }
    const std::optional<bool>& lastNightBoard() const { return m_lastNightBoard; }
    AppSettings* settings() const { return m_settings.get(); }
    features::auth::AuthMode mode() const;

private:
    // After a deletion that did not answer: whether the account is gone all the same.
    QCoro::Task<bool> accountIsGone();
    QCoro::Task<std::shared_ptr<HttpClient>> makeClient();
    // Checks a token the App handed over against the account the player should have.
    void observe(const std::optional<QString>& token, const QString& where);
    QCoro::Task<void> ensureSession();
    QCoro::Task<void> fetchRatings();
    QCoro::Task<void> fetchHistory();
    QCoro::Task<void> keep(services::OfflineGameDraft draft);

    QString m_name;
    QString m_apiBase;
    QUrl m_realtime;
    SoakLedger& m_ledger;
    std::mt19937_64 m_random;
    QTemporaryDir m_home;
    FixedAppDirectories m_dirs;
    MemorySecureStore m_store;
    FailingSecureStore m_keyring;

    std::unique_ptr<services::AuthService> m_online;
    // Shared with the settings, which ask it for the token of the moment.
    std::shared_ptr<features::auth::AuthService> m_account;
    std::unique_ptr<AppSettings> m_settings;
    services::RatingService m_ratings;
    services::GameHistoryService m_history;

    qint64 m_expectedUserId = 0;
    // Accounts this player deleted. After a deletion whose answer was lost the App still holds
    // that account's session until the service refuses it; its tokens say nothing of the account
    // the player is in next.
    QSet<qint64> m_deletedUserIds;
    // The player's last account steps and the accounts their tokens spoke for, shown with the
    // first account mix-up.
    QStringList m_trail;
    bool m_trailShown = false;
    void note(const QString& step);
    bool m_registered = false;
    QString m_password;
    QString m_email;
    QString m_username;
    int m_accounts = 0;
    std::optional<int> m_lastBotLevel;
    std::optional<bool> m_lastNightBoard;
};
