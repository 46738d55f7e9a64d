/*
 * Checks that a guest session survives a restart. A first app instance, over the real keychain,
 * creates a guest and is destroyed; a second instance on the same keychain and data folders then
 * renews that guest through the refresh cookie instead of making a new guest. Between the two
 * runs, the test scans the cookie folder for the cookie name in plain bytes. One FakeGameService
 * outlives both instances, so its counts cover the whole sequence.
 */
#include "app_bootstrap.h"
#include "app_root.h"
#include "fake_game_service.h"
#include "features/auth/account_auth_service.h"
#include "plugins/secure_storage_plugin.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/settings/app_settings.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTest>

// The client's root as the host makes it, over the real keyring and the real folders, started
// twice against the game service on loopback.
class SessionRestartKeyringTest : public QObject {
    Q_OBJECT
private slots:
    void guestSessionIsRenewedAfterARestart() {
        FakeGameService service;
        KeychainSecureStore keyring(QStringLiteral("brevane"));
        {
            BrevaneApp first(&keyring, service.base());
            first.initialise();
            QTRY_VERIFY_WITH_TIMEOUT(first.isReady(), 20000);
            QVERIFY(!first.bootstrap()->failed());
            QCOMPARE(first.uiAuthService()->mode(), features::auth::AuthMode::guest);
            const auto token = first.uiAuthService()->accessToken();
            QVERIFY(token && services::AuthService::isGuestJwt(*token));
            // The server's preferences came with the new session's token.
            QCOMPARE(first.settings()->botLevel(), 6);
        }
        QCOMPARE(service.count("/api/v1/guest"), 1);

        // Nothing readable is left on disk: the cookie file is encrypted.
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDirIterator files(support + QLatin1String(kAuthCookieFolder), QDir::Files);
        // Requires at least one file, so an empty folder cannot pass the loop below without
        // checking anything.
        QVERIFY(files.hasNext());
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains(FakeGameService::kRefreshCookie));
        }

        BrevaneApp second(&keyring, service.base());
        second.initialise();
        QTRY_VERIFY_WITH_TIMEOUT(second.isReady(), 20000);
        QCOMPARE(second.uiAuthService()->mode(), features::auth::AuthMode::guest);
        // Still one guest call after the restart: the second start must reuse the stored session,
        // not make a new guest.
        QCOMPARE(service.count("/api/v1/guest"), 1);
        QCOMPARE(service.count("/api/v1/refresh"), 2);
        // The refresh must be the second-to-last request of all. Its cookie header must begin with
        // the refresh cookie name, which shows the cookie was restored across the restart.
        const FakeGameService::Seen refresh = service.seen.at(service.seen.size() - 2);
        QCOMPARE(refresh.path, QStringLiteral("/api/v1/refresh"));
        QVERIFY(refresh.header("cookie").startsWith(FakeGameService::kRefreshCookie));
        const auto renewed = second.uiAuthService()->accessToken();
        QVERIFY(renewed && services::AuthService::isGuestJwt(*renewed));
        // The UI's auth service and the online layer must hold the same renewed token.
        QVERIFY(second.onlineAuth()->currentAccessToken() == renewed);
    }
};

QTEST_GUILESS_MAIN(SessionRestartKeyringTest)
#include "session_restart_keyring_test.moc"
