/*
 * Drives bootstrapApp directly over an in-memory store, with one data row per starting state. Each
 * row seeds auth_mode and auth_token, points the services at either the game service or a silent
 * peer, and waits for start-up to finish. The row then checks the resulting mode, whether a guest
 * was created, and that the account service, the online layer and the store all hold the same
 * token.
 */
#include "app_bootstrap.h"
#include "fake_game_service.h"
#include "features/auth/account_auth_service.h"
#include "platform/app_directories.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/settings/app_settings.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using features::auth::AuthMode;

// The session steps of start-up against the game service on loopback.
class SessionStartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Recreated for each row by init(), over the one temporary directory that every row of the
    // test object shares.
    std::unique_ptr<FixedAppDirectories> m_dirs;
    std::vector<std::unique_ptr<MemorySecureStore>> m_stores;

    // Builds the auth HTTP client over the fixed directories and the given store;
    // services::AuthService receives it through a factory.
    QCoro::Task<std::shared_ptr<HttpClient>> makeClient(SecureStore* store) {
        co_return co_await createAuthClient(*m_dirs, store);
    }

private slots:
    void init() { m_dirs = std::make_unique<FixedAppDirectories>(m_dir.path(), m_dir.path()); }

    void sessionSteps_data() {
        QTest::addColumn<QString>("storedMode");
        QTest::addColumn<QString>("storedToken"); // "guest", "expired guest", "user", "stub", ""
        QTest::addColumn<bool>("serviceSilent");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("newGuest");
        // Nothing stored, so exactly one guest call is expected.
        QTest::newRow("first start makes a guest session")
            << ""
            << "" << false << int(AuthMode::guest) << true;
        // The stored guest token expired a minute ago and there is no refresh cookie, so start-up
        // must make a new guest.
        QTest::newRow("expired guest without a cookie gets a new one")
            << "guest"
            << "expired guest" << false << int(AuthMode::guest) << true;
        QTest::newRow("valid guest without a cookie keeps its token")
            << "guest"
            << "guest" << false << int(AuthMode::guest) << false;
        // The stored user token has expired and refresh answers 401 without a cookie, yet the mode
        // and token are kept as they were.
        QTest::newRow("registered keeps its token when renewal is refused")
            << "registered"
            << "user" << false << int(AuthMode::registered) << false;
        QTest::newRow("registered keeps its token when the service is silent")
            << "registered"
            << "user" << true << int(AuthMode::registered) << false;
        // A stored token that is not a JWT is dropped, and start-up falls back to a new guest even
        // though the stored mode was registered.
        QTest::newRow("stub token starts without a session")
            << "registered"
            << "stub" << false << int(AuthMode::guest) << true;
    }

    void sessionSteps() {
        QFETCH(QString, storedMode);
        QFETCH(QString, storedToken);
        QFETCH(bool, serviceSilent);
        QFETCH(int, mode);
        QFETCH(bool, newGuest);

        FakeGameService service;
        FaultyPeer silent(FaultyPeer::Silent);
        const QString base = serviceSilent ? silent.base() : service.base();
        // Start-up leaves its session request running past its time limit (the silent service's
        // row): the store it writes to must outlive the row, as the keyring outlives start-up.
        MemorySecureStore& store = *m_stores.emplace_back(std::make_unique<MemorySecureStore>());
        QString token;
        // The valid guest token expires in ten minutes; the expired ones have exp set to now minus
        // 60 seconds.
        if (storedToken == "guest") token = FakeGameService::jwtFor("guest-9", true, 600);
        if (storedToken == "expired guest") token = FakeGameService::jwtFor("guest-9", true, -60);
        if (storedToken == "user") token = FakeGameService::jwtFor("user-9", false, -60);
        if (storedToken == "stub") token = QStringLiteral("stub-123");
        if (!storedMode.isEmpty()) store.values.insert("auth_mode", storedMode);
        if (!token.isEmpty()) store.values.insert("auth_token", token);

        auto settings = std::make_shared<AppSettings>(SecureSettingsStorage(&store), base);
        auto online = std::make_shared<services::AuthService>(
            [this, &store] { return makeClient(&store); }, base);
        auto account = std::make_shared<features::auth::AuthService>(base, *online, &store);
        // The two durations are bootstrapApp's time limits. In the silent-peer row, the wait ends
        // only because start-up stops waiting on its own.
        waitForTask(bootstrapApp(online, settings, account, 5s, 1s));

        QCOMPARE(int(account->mode()), mode);
        QCOMPARE(service.count("/api/v1/guest"), newGuest ? 1 : 0);
        const QString held = account->accessToken().value_or(QString());
        if (newGuest) {
            // A new guest's token must differ from whatever was stored and must be a guest JWT.
            QVERIFY(held != token && services::AuthService::isGuestJwt(held));
            QCOMPARE(settings->botLevel(), 6); // preferences fetched with the new token
            // The most recent request to the service must carry the new token as its bearer.
            QVERIFY(service.seen.last().header("Authorization") == "Bearer " + held.toLatin1());
        } else {
            QVERIFY(held == token);
        }
        QVERIFY(online->currentAccessToken() == held);
        QVERIFY(store.values.value("auth_token") == held);
        // Both services are disposed at the end of the row, while the store they write to still
        // exists.
        account->dispose();
        online->dispose();
    }
};

QTEST_GUILESS_MAIN(SessionStartupTest)
#include "session_startup_test.moc"
