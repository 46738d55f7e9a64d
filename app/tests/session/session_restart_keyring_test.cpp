#include "fake_game_service.h"
#include "features/auth/auth_service.h"
#include "platform/app_directories.h"
#include "plugins/secure_storage_plugin.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "support/wait_for.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTest>

namespace {

// One run of the program's session: the real keyring, the real folders, the real client.
struct Run {
    StandardAppDirectories directories;
    KeychainSecureStore store{QStringLiteral("brevane-session-test")};
    services::AuthService online;
    features::auth::AuthService account;

    explicit Run(const QString& base)
        : online([this] { return makeClient(); }, base), account(base, online, store) {}
    ~Run() {
        account.dispose();
        online.dispose();
    }

    QCoro::Task<std::shared_ptr<HttpClient>> makeClient() {
        co_return co_await createAuthClient(directories, &store);
    }

    // The stored session, then a token for it: renewed, or a new guest session's.
    QCoro::Task<QString> start() {
        co_await account.loadSession();
        const QString token = co_await online.ensureAccessToken(account.baseUrl(), true);
        if (services::AuthService::isRegisteredJwt(token))
            co_await account.adoptRegisteredSession(token);
        else if (account.mode() == features::auth::AuthMode::none)
            co_await account.adoptGuestSession(token);
        else
            co_await account.applyAccessToken(token);
        co_return token;
    }
};

} // namespace

class SessionRestartKeyringTest : public QObject {
    Q_OBJECT
private slots:
    void guestSessionIsRenewedAfterARestart() {
        FakeGameService service;
        QString firstToken;
        {
            Run first(service.base());
            firstToken = waitForTask(first.start());
            QCOMPARE(first.account.mode(), features::auth::AuthMode::guest);
            QVERIFY(services::AuthService::isGuestJwt(firstToken));
        }
        QCOMPARE(service.count("/api/v1/guest"), 1);

        // Nothing readable is left on disk: the cookie file is encrypted.
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDirIterator files(support + QLatin1String(kAuthCookieFolder), QDir::Files);
        QVERIFY(files.hasNext());
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains(FakeGameService::kRefreshCookie));
        }

        Run second(service.base());
        const QString renewed = waitForTask(second.start());
        QCOMPARE(second.account.mode(), features::auth::AuthMode::guest);
        QVERIFY(second.account.accessToken() == renewed);
        QCOMPARE(service.count("/api/v1/guest"), 1);
        QCOMPARE(service.count("/api/v1/refresh"), 2);
        QVERIFY(service.seen.last().header("cookie").startsWith(FakeGameService::kRefreshCookie));
        QVERIFY(services::AuthService::isGuestJwt(renewed));
    }
};

QTEST_GUILESS_MAIN(SessionRestartKeyringTest)
#include "session_restart_keyring_test.moc"
