#include "features/auth/account_auth_service.h"
#include "platform/app_directories.h"
#include "server_fixture.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/settings/app_settings.h"
#include "services/settings/secure_settings_storage.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QTemporaryDir>
#include <QTest>

// Access tokens that expire within the test against a real brevane-server that hands out
// one-second tokens: renewals overlap, settings change after the token has expired and while the
// service is down, and the client restarts in between.
class TokenRenewalE2eTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;
    QTemporaryDir m_home;
    std::unique_ptr<FixedAppDirectories> m_dirs;
    MemorySecureStore m_store;
    std::shared_ptr<services::AuthService> m_online;
    std::shared_ptr<features::auth::AuthService> m_account;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }
    static QStringList shortTokens() { return {QStringLiteral("--access-ttl"), "1"}; }

    int refreshesSeen() { return int(m_server.output().count("POST /api/v1/refresh ")); }
    // Waits until the service refuses the session's token as expired ("exp" is in whole seconds).
    static void letTheTokenExpire() { QTest::qWait(2100); }
    // The service's stored preferences, read with a token the service accepts. A token here
    // lasts a second, so one handed out may expire on its way: then a fresh one is asked for.
    QJsonObject servicePreferences() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto token = waitForTask(m_account->currentToken());
            const HttpReply reply =
                m_server.get("/api/v1/me/preferences", token.value_or(QString()));
            if (reply.status != 401) return reply.object();
        }
        return {};
    }
    void setServiceBotLevel(int level) {
        const auto token = waitForTask(m_account->currentToken()).value_or(QString());
        const HttpReply reply = m_server.request(
            "PATCH", "/api/v1/me/preferences",
            QJsonDocument(QJsonObject{{"bot_level", level}}).toJson(),
            {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}});
        QCOMPARE(reply.status, 200);
    }

private slots:
    void init() {
        QVERIFY(m_server.start(shortTokens()));
        m_dirs = std::make_unique<FixedAppDirectories>(m_home.path(), m_home.path());
        m_online = std::make_shared<services::AuthService>(
            [this]() -> QCoro::Task<std::shared_ptr<HttpClient>> {
                co_return co_await createAuthClient(*m_dirs, &m_store);
            },
            base());
        m_account = std::make_shared<features::auth::AuthService>(base(), *m_online, &m_store);
        waitForTask(m_account->continueAsGuest());
    }

    void cleanup() {
        m_account->dispose();
        m_online->dispose();
        m_account.reset();
        m_online.reset();
        m_server.stop();
    }

    // Start-up, home, the game and the account screens may each ask at the same moment. The
    // service takes a second use of one refresh credential as theft, so the client sends one.
    void overlappingRenewalsShareOneRefresh() {
        const QString guest = claimsOf(*m_account->accessToken()).value("sub").toString();
        const int before = refreshesSeen();
        std::vector<QCoro::Task<QString>> calls;
        for (int i = 0; i < 5; ++i)
            calls.push_back(m_online->ensureAccessToken(base(), false));
        QStringList tokens;
        for (auto& call : calls)
            tokens << waitForTask(std::move(call));
        QCOMPARE(refreshesSeen() - before, 1);
        QCOMPARE(tokens.count(tokens.first()), 5);
        QVERIFY(m_online->currentAccessToken() == tokens.first());

        // The session was not revoked: it renews again, still the same guest.
        const QString next = waitForTask(m_online->ensureAccessToken(base(), false));
        QCOMPARE(claimsOf(next).value("sub").toString(), guest);
        QCOMPARE(refreshesSeen() - before, 2);
    }

    void aChangeAfterTheTokenExpiredReachesTheService() {
        AppSettings settings(SecureSettingsStorage(&m_store), base());
        settings.setTokenProvider(m_account);
        letTheTokenExpire();
        settings.setBotLevel(6);
        QTRY_COMPARE_WITH_TIMEOUT(servicePreferences().value("bot_level").toInt(), 6, 10000);
        QVERIFY(!settings.preferencesPending());
    }

    // Changed while the service is down, then the program restarts and the service is back with
    // older values: the change is what both ends keep.
    void aChangeWhileTheServiceIsDownIsSentAfterARestart() {
        setServiceBotLevel(2);
        const quint16 port = m_server.port();
        m_server.kill();
        {
            AppSettings settings(SecureSettingsStorage(&m_store), base());
            settings.setTokenProvider(m_account);
            settings.setNightBoard(true);
            settings.setBotLevel(5);
            // The push fails: the service cannot be reached.
            QTRY_VERIFY(settings.preferencesPending());
        }
        QVERIFY(
            !m_store.values.value(QLatin1String(AppSettings::kPendingPreferencesKey)).isEmpty());
        QVERIFY(m_server.start(shortTokens() + QStringList{"--port", QString::number(port)}));
        letTheTokenExpire();

        AppSettings restarted(SecureSettingsStorage(&m_store), base());
        restarted.setTokenProvider(m_account);
        waitForTask(restarted.hydrateLocal());
        QCOMPARE(restarted.botLevel(), 5);
        QVERIFY(restarted.preferencesPending());
        waitForTask(restarted.hydrateFromServer());
        QCOMPARE(restarted.botLevel(), 5);
        QVERIFY(restarted.nightBoard());
        QTRY_COMPARE_WITH_TIMEOUT(servicePreferences().value("bot_level").toInt(), 5, 10000);
        QCOMPARE(servicePreferences().value("night_board"), QJsonValue(true));
        QTRY_VERIFY(!restarted.preferencesPending());

        // Nothing pending any more: the service's values are taken again.
        setServiceBotLevel(3);
        waitForTask(restarted.hydrateFromServer());
        QCOMPARE(restarted.botLevel(), 3);
    }
};

QTEST_GUILESS_MAIN(TokenRenewalE2eTest)
#include "token_renewal_e2e_test.moc"
