/*
 * Runs the client's results and update services against a real server process started by
 * ServerProcess, which stays up across tests and is stopped and restarted inside the first one.
 * The offline tests put a finished bot game in the persistent queue over a MemorySecureStore,
 * flush it, and then read the server's game history with the same tokens. The update test writes a
 * release file into the server's data directory before each data row and checks what
 * UpdateController derives from the server's answer.
 */
#include "app_bootstrap.h"
#include "core/app_version.h"
#include "features/auth/account_auth_service.h"
#include "features/update/update_controller.h"
#include "features/update/version_service.h"
#include "platform/app_directories.h"
#include "server_fixture.h"
#include "services/auth_http_io.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/game_history_service.h"
#include "services/offline_game_queue.h"
#include "services/offline_game_sync.h"
#include "services/settings/app_settings.h"
#include "services/settings/secure_settings_storage.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace services;

namespace {

// The session's HTTP client with its cookies in `directories`, as the program makes it.
QCoro::Task<std::shared_ptr<HttpClient>> authClient(const AppDirectories& directories,
                                                    SecureStore* store) {
    co_return co_await createAuthClient(directories, store);
}

} // namespace

// The results and update services of the client against a real brevane-server: what happens
// to a bot game finished while the service is down, and how the service's version answers reach
// the update controller.
class ResultsE2eTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;

    // The port is read on each call, so after a restart this returns the new address.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }

    // A release file of version "9.0.0" with the given members.
    static QByteArray releaseFile(QJsonObject members) {
        // Inserted last, so "version" is always "9.0.0" even if `members` already held one.
        members.insert("version", "9.0.0");
        return QJsonDocument(members).toJson(QJsonDocument::Compact);
    }

    void writeRelease(const QByteArray& json) {
        QFile release(QDir(m_server.dataDir()).filePath("release.json"));
        // Truncate matters because each data row rewrites the file, and a shorter file must not
        // keep the tail of the one before.
        QVERIFY(release.open(QIODevice::WriteOnly | QIODevice::Truncate));
        release.write(json);
    }

private slots:
    // Started once for the whole class; the first test stops it and starts it again.
    void initTestCase() { QVERIFY(m_server.start()); }

    void botGameFinishedWhileDownIsUploadedOnceOnTheNextStart() {
        // The guest token is taken while the server is still up, since none can be issued once it
        // is stopped.
        const QString token = sessionFrom(m_server.post("/api/v1/guest", {})).access;
        QVERIFY(!token.isEmpty());
        // Captured before the stop because the restarted server may listen on a different port,
        // and this address must stay one with no server behind it.
        const QString downBase = base();
        m_server.stop();

        MemorySecureStore store; // the device's store, kept across the "restart"
        const OfflineGameDraft game{newOfflineClientGameId(),
                                    2,
                                    {"f2f3", "e7e5", "g2g4", "d8h4"},
                                    offlineTimestampNow() - std::chrono::minutes(3),
                                    offlineTimestampNow(),
                                    QStringLiteral("checkmate")};
        // Each call builds a new queue over the same store, so the game survives only through what
        // the queue writes into `store`, as it would across a real restart.
        waitForTask(makePersistentOfflineGameQueue(SecureSettingsStorage(&store))->enqueue(game));
        waitForTask(flushOfflineGames(SecureSettingsStorage(&store), downBase, token));
        const auto kept =
            waitForTask(makePersistentOfflineGameQueue(SecureSettingsStorage(&store))->pending());
        // The flush to the dead address leaves the game in the queue instead of dropping it.
        QCOMPARE(kept, QList<OfflineGameDraft>{game});

        // The next start, with the service back on a port of its own: the program's start-up
        // opens a guest session and uploads the game without being asked.
        QVERIFY(m_server.start());
        QTemporaryDir home;
        const FixedAppDirectories dirs(home.path(), home.path());
        auto online = std::make_shared<AuthService>(
            [&dirs, &store] { return authClient(dirs, &store); }, base());
        auto account = std::make_shared<features::auth::AuthService>(base(), *online, &store);
        auto settings = std::make_shared<AppSettings>(SecureSettingsStorage(&store), base());
        waitForTask(bootstrapApp(online, settings, account));
        const QString started = account->accessToken().value_or(QString());
        QVERIFY(!started.isEmpty());
        // Polled, because the upload started by the bootstrap may finish after bootstrapApp
        // returns.
        QTRY_VERIFY(
            waitForTask(makePersistentOfflineGameQueue(SecureSettingsStorage(&store))->pending())
                .isEmpty());
        // A second flush, as a later start makes it, sends nothing more.
        waitForTask(makePersistentOfflineGameQueue(SecureSettingsStorage(&store))->enqueue(game));
        // The same draft, with the same client game id, is queued and flushed again; the history
        // check below still expects exactly one game.
        waitForTask(flushOfflineGames(SecureSettingsStorage(&store), base(), started));
        account->dispose();
        online->dispose();

        GameHistoryService history(base());
        // The game was queued with no owner, so it counts under the session that flushed it, which
        // is `started` and not the first `token`.
        const auto games = waitForTask(history.fetchGames(started));
        history.close();
        QCOMPARE(games.size(), 1);
        QCOMPARE(games.first().botLevel, std::optional<int>(2));
        // The moves mate the side that moves first, and the history reports that game as "loss".
        QCOMPARE(games.first().result, QStringLiteral("loss"));
    }

    // Two accounts on one device: a bot game played by the first waits in the queue while the
    // second is signed in, and goes up into the first's history once the first uploads.
    void aGameGoesUpUnderTheAccountThatPlayedIt() {
        const QString first = sessionFrom(m_server.post("/api/v1/guest", {})).access;
        const QString second = sessionFrom(m_server.post("/api/v1/guest", {})).access;
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const auto owner = jwt::subject(first);
        // The test needs two distinct subjects, or an upload under the wrong account could not be
        // told apart from the right one.
        QVERIFY(owner && owner != jwt::subject(second));

        MemorySecureStore store;
        const OfflineGameDraft game{newOfflineClientGameId(),
                                    3,
                                    {"f2f3", "e7e5", "g2g4", "d8h4"},
                                    offlineTimestampNow() - std::chrono::minutes(2),
                                    offlineTimestampNow(),
                                    QStringLiteral("checkmate")};
        auto queue = makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        // The queued draft is tied to `owner`, the subject of `first`.
        waitForTask(queue->enqueue(game, owner));

        // Flushing with the other account's token leaves the draft queued, as the next check
        // shows.
        waitForTask(flushOfflineGames(SecureSettingsStorage(&store), base(), second));
        QCOMPARE(waitForTask(queue->pending()), QList<OfflineGameDraft>{game});
        waitForTask(flushOfflineGames(SecureSettingsStorage(&store), base(), first));
        QVERIFY(waitForTask(queue->pending()).isEmpty());

        GameHistoryService history(base());
        const auto ofSecond = waitForTask(history.fetchGames(second));
        const auto ofFirst = waitForTask(history.fetchGames(first));
        history.close();
        QVERIFY(ofSecond.isEmpty());
        QCOMPARE(ofFirst.size(), 1);
        QCOMPARE(ofFirst.first().botLevel, std::optional<int>(3));
    }

    void versionAnswersReachTheController_data() {
        QTest::addColumn<QByteArray>("release");
        QTest::addColumn<bool>("hard");
        QTest::addColumn<bool>("soft");
        // One build past the running one, so the release counts as newer.
        const int newer = AppVersion::buildNumber() + 1;
        const QJsonArray here{AppVersion::platform()};
        QTest::newRow("offered") << releaseFile({{"build", newer}, {"platforms", here}}) << false
                                 << true;
        QTest::newRow("required") << releaseFile({{"build", newer},
                                                  {"mandatory", true},
                                                  {"platforms", here}})
                                  << true << false;
        // Even a mandatory release is ignored when its platform list does not name this platform.
        QTest::newRow("for another platform")
            << releaseFile(
                   {{"build", newer}, {"mandatory", true}, {"platforms", QJsonArray{"beos"}}})
            << false << false;
        // A release with the running build number, and no platform list, is neither offered nor
        // required.
        QTest::newRow("this build")
            << releaseFile({{"build", AppVersion::buildNumber()}}) << false << false;
    }

    void versionAnswersReachTheController() {
        QFETCH(QByteArray, release);
        QFETCH(bool, hard);
        QFETCH(bool, soft);
        writeRelease(release);
        QList<std::optional<ReleaseInfo>> offered;
        // The second argument acts as the inbox and records every release it is given; the third
        // makes a fresh VersionService against the current server address.
        UpdateController controller(
            {},
            [&](std::optional<ReleaseInfo> release) -> QCoro::Task<void> {
                offered.append(std::move(release));
                co_return;
            },
            [this] { return std::make_shared<VersionService>(base()); });
        waitForTask(controller.recheck());
        QCOMPARE(controller.hardRequired(), hard);
        QCOMPARE(controller.showSoft(), soft);
        // The latest version is reported only when the release is either required or offered, and
        // is empty otherwise.
        QCOMPARE(controller.latestVersion(), hard || soft ? QStringLiteral("9.0.0") : QString());
        // The inbox hears of the offered release only.
        QVERIFY(!offered.isEmpty());
        QCOMPARE(offered.last().has_value(), soft);
    }
};

QTEST_GUILESS_MAIN(ResultsE2eTest)
#include "results_e2e_test.moc"
