/*
 * Drives one account through its whole life against a running server: it starts as a guest, renews
 * on the cookie, registers, logs out, logs back in, and then fails and succeeds at deletion. A
 * second test pushes settings from one AppSettings and reads them back into another that is backed
 * by an empty store, as a second device would. Both tests share the server, the store and the two
 * services built once in initTestCase. QTest runs the slots in declaration order, so the
 * preferences test starts from the mode the lifecycle test leaves behind, which is none.
 */
#include "features/auth/account_auth_service.h"
#include "platform/app_directories.h"
#include "server_fixture.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/settings/app_settings.h"
#include "services/settings/secure_settings_storage.h"
#include "support/fixed_token_provider.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QTemporaryDir>
#include <QTest>

using features::auth::AuthMode;

// The client's two session services and its settings against a real brevane-server.
class SessionE2eTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;
    // Serves as both directories of FixedAppDirectories, since its path is passed twice.
    QTemporaryDir m_home;
    std::unique_ptr<FixedAppDirectories> m_dirs;
    // Handed to the client factory, the account service and the first AppSettings, so all of them
    // share what is kept here.
    MemorySecureStore m_store;
    std::unique_ptr<services::AuthService> m_online;
    // Holds a reference to m_online, so it is built after it and disposed before it.
    std::unique_ptr<features::auth::AuthService> m_account;

    // Loopback URL at whatever port the server process reports.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }
    // Subject claim of a token, or an empty string when there is none; equal subjects show that a
    // session kept its identity.
    QString sub(const std::optional<QString>& token) const {
        return token ? claimsOf(*token).value("sub").toString() : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_server.start());
        m_dirs = std::make_unique<FixedAppDirectories>(m_home.path(), m_home.path());
        // The service gets a factory rather than a client; the lambda captures this, so m_dirs and
        // m_store must outlive m_online.
        m_online = std::make_unique<services::AuthService>(
            [this]() -> QCoro::Task<std::shared_ptr<HttpClient>> {
                co_return co_await createAuthClient(*m_dirs, &m_store);
            },
            base());
        m_account = std::make_unique<features::auth::AuthService>(base(), *m_online, &m_store);
    }

    void cleanupTestCase() {
        // Account service first, because it is built on m_online.
        m_account->dispose();
        m_online->dispose();
    }

    void sessionLifeCycle() {
        waitForTask(m_account->continueAsGuest());
        QCOMPARE(m_account->mode(), AuthMode::guest);
        QVERIFY(services::AuthService::isGuestJwt(m_account->accessToken().value_or("")));
        QVERIFY(m_account->username().value_or("").startsWith("guest_"));
        // Renewal, registration and login below must all keep this subject.
        const QString guestId = sub(m_account->accessToken());

        // Renewal rides on the refresh cookie alone.
        const auto renewed = waitForTask(m_account->ensureFreshAccessToken());
        QCOMPARE(sub(renewed), guestId);
        QCOMPARE(m_account->mode(), AuthMode::guest);

        // The display name "  Night Owl!! " comes back as "night_owl": it is trimmed, lowercased,
        // its space becomes an underscore and the punctuation is dropped.
        waitForTask(m_account->registerAccount("  Night Owl!! ", "owl@example.com", "hoot hoot"));
        QCOMPARE(m_account->mode(), AuthMode::registered);
        QCOMPARE(m_account->username(), std::optional<QString>("night_owl"));
        QVERIFY(services::AuthService::isRegisteredJwt(m_account->accessToken().value_or("")));
        // Registration upgrades the guest in place: the token changes kind but keeps the guest's
        // subject.
        QCOMPARE(sub(m_account->accessToken()), guestId);

        waitForTask(m_account->logout());
        QCOMPARE(m_account->mode(), AuthMode::none);
        // The cookie was revoked: without guest fallback there is nothing to renew with.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 waitForTask(m_online->ensureAccessToken(base(), false)));

        // The email is given in a different case from registration and still matches.
        waitForTask(m_account->login("OWL@example.com", "hoot hoot"));
        QCOMPARE(m_account->mode(), AuthMode::registered);
        QCOMPARE(m_account->username(), std::optional<QString>("night_owl"));
        QCOMPARE(sub(waitForTask(m_account->ensureFreshAccessToken())), guestId);

        // A wrong password yields false and leaves the session registered.
        QCOMPARE(waitForTask(m_account->deleteAccount("not my password")), false);
        QCOMPARE(m_account->mode(), AuthMode::registered);
        // Once the account is deleted, the session ends and logging in by username throws.
        QCOMPARE(waitForTask(m_account->deleteAccount("hoot hoot")), true);
        QCOMPARE(m_account->mode(), AuthMode::none);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 waitForTask(m_account->login("night_owl", "hoot hoot")));
    }

    void preferencesTravelThroughTheServer() {
        waitForTask(m_account->continueAsGuest());
        const auto token = m_account->accessToken();
        QVERIFY(token);

        // The choices are made before the token is known, so that only the one push below
        // reaches the service: two pushes in flight may arrive in either order.
        AppSettings first(SecureSettingsStorage(&m_store), base());
        first.setBotLevel(6);
        first.setNightBoard(true);
        first.setTokenProvider(fixedToken(*token));
        // syncPrefs reports success as true; the server is then read directly with the same token.
        QVERIFY(waitForTask(first.syncPrefs()));
        const QJsonObject stored = m_server.get("/api/v1/me/preferences", *token).object();
        QCOMPARE(stored.value("bot_level").toInt(), 6);
        QCOMPARE(stored.value("night_board"), QJsonValue(true));

        // Empty store, so any value the second settings object shows can only have come from the
        // server.
        MemorySecureStore otherDevice;
        AppSettings second(SecureSettingsStorage(&otherDevice), base());
        second.setTokenProvider(fixedToken(*token));
        waitForTask(second.hydrateFromServer());
        QCOMPARE(second.botLevel(), 6);
        QVERIFY(second.nightBoard());
    }
};

QTEST_GUILESS_MAIN(SessionE2eTest)
#include "session_e2e_test.moc"
