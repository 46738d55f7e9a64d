/*
 * Tests usage telemetry end to end against a loopback analytics endpoint that records each JSON
 * body and User-Agent header it receives. The Fixture wires one UsageTelemetry to settings kept in
 * an in-memory secure store, a startup handle over a task that ends at once and a test-driven
 * life-cycle, and pins the window size and platform locale so bodies are predictable. Each test
 * drives screens, heartbeats, consent or life-cycle moves and checks what arrives. The pure
 * helpers usageLanguageTag and usageUserAgent are checked through data rows.
 */
#include "app_bootstrap.h"
#include "app_root.h"
#include "platform/app_lifecycle.h"
#include "services/settings/app_settings.h"
#include "services/usage_telemetry.h"
#include "session/fake_game_service.h"
#include "shell/shell_route_observer.h"
#include "support/memory_secure_store.h"
#include "support/test_lifecycle.h"

#include <QSignalSpy>
#include <QTest>

using namespace services;

namespace {

// The analytics endpoint on loopback; keeps every event body.
struct AnalyticsServer {
    QHttpServer server;
    quint16 port = 0;
    // Parallel to `agents`: entry i of each belongs to the i-th request that arrived.
    QList<QByteArray> bodies;
    QList<QByteArray> agents;
    AnalyticsServer() {
        server.route("/api/send", [this](const QHttpServerRequest& r) {
            bodies.append(r.body());
            agents.append(r.value("User-Agent"));
            return QHttpServerResponse(QHttpServerResponse::StatusCode::Ok);
        });
        // Port 0 lets the system pick a free port; listen returns the one it bound.
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/api/send").arg(port); }
    // Parses body i and returns its "payload" object, or an empty object when the body is not a
    // JSON object.
    QJsonObject payload(int i) const {
        return QJsonDocument::fromJson(bodies.at(i)).object().value("payload").toObject();
    }
};

// Gives the startup handle a task that ends as soon as it runs.
QCoro::Task<void> nothing() {
    co_return;
}

struct Fixture {
    // Declared before `settings`, so the store is built first and destroyed last, outliving the
    // settings that point into it.
    MemorySecureStore store;
    std::shared_ptr<AppSettings> settings =
        std::make_shared<AppSettings>(SecureSettingsStorage(&store));
    StartupHandle startup{nothing()};
    TestLifecycle lifecycle;
    std::unique_ptr<UsageTelemetry> telemetry;

    // A one-hour heartbeat by default keeps heartbeats out of tests that do not ask for them.
    explicit Fixture(const QString& endpoint,
                     std::chrono::milliseconds heartbeat = std::chrono::hours(1),
                     std::optional<QString> platform = QStringLiteral("macOS")) {
        UsageTelemetry::Options options;
        options.endpoint = endpoint;
        options.siteId = QStringLiteral("site-1");
        options.hostname = QStringLiteral("brevane.test");
        options.platformName = platform;
        options.heartbeat = heartbeat;
        // These fix the body's "screen" at "1280x800" and "language" at "en-GB", as pageViewBody
        // expects.
        options.windowSize = [] { return QSize(1280, 800); };
        options.platformLocale = [] { return QStringLiteral("en_GB"); };
        telemetry = std::make_unique<UsageTelemetry>(settings, &startup, &lifecycle, options);
    }
};

} // namespace

class TelemetryTest : public QObject {
    Q_OBJECT

private slots:
    void pageViewBody() {
        AnalyticsServer server;
        Fixture f(server.endpoint());
        f.telemetry->start();
        f.telemetry->trackScreen("/home", "Home");
        QTRY_COMPARE(server.bodies.size(), 1);
        const QByteArray body = server.bodies.first();
        // Only the generated "id" varies, so the body is checked as an exact prefix up to the id
        // and an exact suffix after it.
        QVERIFY(body.startsWith(R"({"type":"event","payload":{"website":"site-1",)"
                                R"("hostname":"brevane.test","url":"/home","title":"Home",)"
                                R"("language":"en-GB","screen":"1280x800","id":")"));
        QVERIFY(body.endsWith(R"(","data":{"version":"1.1.1","platform":"macOS"}}})"));
        // A page view carries no "name"; heartbeats carry "name":"heartbeat".
        QVERIFY(!server.payload(0).contains("name"));
        QCOMPARE(server.agents.first(),
                 QByteArray("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Brevane/1.1.1"));
        QVERIFY(!server.payload(0).value("id").toString().isEmpty());
    }

    // Nothing is sent without consent or before a screen; proven by the order of what arrives.
    void consentAndScreenGateEverySend() {
        AnalyticsServer server;
        // A 20 ms heartbeat lets heartbeats arrive within the QTRY timeout.
        Fixture f(server.endpoint(), std::chrono::milliseconds(20));
        f.telemetry->start();
        QTRY_VERIFY(f.telemetry->heartbeatRunning());
        f.settings->setUsageDataEnabled(false);
        // Consent is off and no screen has been tracked, so this must send nothing.
        f.telemetry->sendHeartbeat(); // no screen yet
        f.telemetry->trackScreen("/history", "History");
        // Consent is still off; the loop below checks that the /history screen never reaches the
        // server.
        f.telemetry->sendHeartbeat();
        f.settings->setUsageDataEnabled(true);
        f.telemetry->trackScreen("/profile", "Profile");
        QTRY_VERIFY(!server.bodies.isEmpty());
        // The first body to arrive is the /profile page view, so nothing queued before consent
        // came back was sent ahead of it.
        QCOMPARE(server.payload(0).value("url").toString(), QStringLiteral("/profile"));
        QTRY_VERIFY(server.bodies.size() >= 2); // heartbeats now go out
        QCOMPARE(server.payload(1).value("name").toString(), QStringLiteral("heartbeat"));
        for (int i = 0; i < server.bodies.size(); ++i)
            QVERIFY(server.payload(i).value("url").toString() != QStringLiteral("/history"));
    }

    void heartbeatFollowsTheForeground() {
        Fixture f(QStringLiteral("http://127.0.0.1:1/api/send"));
        // Set directly, without a change signal, so start() itself finds the app hidden.
        f.lifecycle.current = AppLifecycleState::hidden;
        f.telemetry->start();
        QVERIFY(!f.telemetry->heartbeatRunning());
        f.lifecycle.move(AppLifecycleState::resumed);
        QVERIFY(f.telemetry->heartbeatRunning());
        // Paused stops the heartbeat, while inactive, below, counts as foreground and restarts it.
        f.lifecycle.move(AppLifecycleState::paused);
        QVERIFY(!f.telemetry->heartbeatRunning());
        f.lifecycle.move(AppLifecycleState::inactive);
        QVERIFY(f.telemetry->heartbeatRunning());
        // After dispose, life-cycle moves no longer restart the heartbeat.
        f.telemetry->dispose();
        QVERIFY(!f.telemetry->heartbeatRunning());
        f.lifecycle.move(AppLifecycleState::resumed);
        QVERIFY(!f.telemetry->heartbeatRunning());

        // Without a platform name the heartbeat does not start, even though the life-cycle starts
        // resumed.
        Fixture nameless(QStringLiteral("http://127.0.0.1:1/api/send"),
                         std::chrono::milliseconds(10), std::nullopt);
        nameless.telemetry->start();
        QVERIFY(!nameless.telemetry->heartbeatRunning());
    }

    // A hanging endpoint never holds the event loop.
    void sendsNeverBlockTheLoop() {
        FaultyPeer silent(FaultyPeer::Silent);
        Fixture f(silent.base() + "/api/send");
        f.telemetry->start();
        f.telemetry->trackScreen("/home", "Home");
        f.telemetry->trackScreen("/game", "Game");
        // Both page views are now waiting on an endpoint that does not answer.
        QTRY_COMPARE(silent.held.size(), 2); // both requests are waiting on the endpoint
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(1);
        // A 1 ms timer reaching five ticks shows the event loop keeps running while the two sends
        // hang.
        QTRY_VERIFY(ticks >= 5);
    }

    void screenObserverReportsMainPagesOnly() {
        AnalyticsServer server;
        Fixture f(server.endpoint());
        UsageScreenObserver observer(f.telemetry.get());
        observer.didPush("/game", true);
        // The second argument marks a main page; this dialog and the /unknown page both report
        // nothing, leaving three bodies.
        observer.didPush("/promotion", false); // a dialog
        observer.didPush("/unknown", true);
        observer.didPop("/home", true);
        observer.didReplace("/leaderboard", true);
        QTRY_COMPARE(server.bodies.size(), 3);
        QStringList titles;
        for (int i = 0; i < 3; ++i)
            titles.append(server.payload(i).value("title").toString());
        // Sorted because sends may arrive in any order.
        titles.sort();
        QCOMPARE(titles, (QStringList{"Game", "Home", "Leaderboard"}));
    }

    // The program's route mirror drives the screen observer: a push reports the page, a pop the
    // page shown again, a replacement the new page; routes taken away on the way to another
    // report nothing, nor do unnamed pages.
    void routeMirrorReportsScreensShown() {
        AnalyticsServer server;
        Fixture f(server.endpoint());
        ShellRouteObserver routes;
        UsageScreenObserver screens(f.telemetry.get());
        QObject context;
        observeScreens(routes, screens, &context);
        QObject splash, home, settings, signIn, leaderboard;
        // Trace: the splash "/" reports nothing, the replacement reports /home, the settings push
        // /settings, the unnamed sign-in nothing, its pop /settings again, the removal nothing,
        // the leaderboard push /leaderboard and its pop /home again.
        routes.didPush(&splash, "/");
        routes.didReplace(&splash, &home, "/home");
        routes.didPush(&settings, "/settings");
        routes.didPush(&signIn, ""); // the sign-in page the settings open
        routes.didPop(&signIn);
        routes.didRemove(&settings);
        routes.didPush(&leaderboard, "/leaderboard");
        routes.didPop(&leaderboard);
        // A report made after these goes out after them: once it has arrived, anything the steps
        // above sent has arrived too.
        QObject profile;
        routes.didPush(&profile, "/profile");
        const auto urlsSent = [&server] {
            QStringList urls;
            for (int i = 0; i < server.bodies.size(); ++i)
                urls.append(server.payload(i).value("url").toString());
            return urls;
        };
        QTRY_VERIFY(urlsSent().contains("/profile"));
        QStringList urls = urlsSent();
        urls.removeOne("/profile");
        urls.sort();
        // Five reports besides /profile, matching the trace above.
        QCOMPARE(urls, (QStringList{"/home", "/home", "/leaderboard", "/settings", "/settings"}));
    }

    void languageTags_data() {
        QTest::addColumn<QString>("chosen"); // "" for none
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("tag");
        // The chosen language wins over the platform's; when it has no region, one is supplied, as
        // "tr" becoming "tr-TR" shows.
        QTest::newRow("tr on en-GB") << "tr"
                                     << "en_GB"
                                     << "tr-TR";
        QTest::newRow("none on de-AT") << ""
                                       << "de_AT"
                                       << "de-AT";
        // A platform locale with no region gives a bare language tag.
        QTest::newRow("none on fr") << ""
                                    << "fr"
                                    << "fr";
        // Chosen "en" keeps the platform's GB region but falls back to US on a Turkish platform.
        QTest::newRow("en on en-GB") << "en"
                                     << "en_GB"
                                     << "en-GB";
        QTest::newRow("en on tr-TR") << "en"
                                     << "tr_TR"
                                     << "en-US";
        QTest::newRow("chosen region") << "de_CH"
                                       << "de_AT"
                                       << "de-CH";
        // Old language and region codes come out in their current form.
        QTest::newRow("deprecated codes") << "iw_ZR"
                                          << "en_US"
                                          << "he-CD";
        QTest::newRow("other language") << "fr"
                                        << "de_AT"
                                        << "fr";
    }
    void languageTags() {
        QFETCH(QString, chosen);
        QFETCH(QString, platform);
        QFETCH(QString, tag);
        // An empty `chosen` stands for no chosen language.
        QCOMPARE(
            usageLanguageTag(chosen.isEmpty() ? std::nullopt : std::optional(chosen), platform),
            tag);
    }

    void userAgents_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("agent");
        QTest::newRow("macOS") << "macOS"
                               << ""
                               << "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Brevane/1.1.1";
        QTest::newRow("Windows") << "Windows"
                                 << ""
                                 << "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Brevane/1.1.1";
        QTest::newRow("iOS")
            << "iOS"
            << ""
            << "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) Brevane/1.1.1";
        // The Android release goes into the agent; with no release it is left out, as the next row
        // shows.
        QTest::newRow("Android") << "Android"
                                 << "14"
                                 << "Mozilla/5.0 (Linux; Android 14) Brevane/1.1.1";
        QTest::newRow("Android unknown") << "Android"
                                         << ""
                                         << "Mozilla/5.0 (Linux; Android) Brevane/1.1.1";
        // Linux and Web expect an empty string, which value_or also gives when no agent is
        // returned.
        QTest::newRow("Linux") << "Linux"
                               << ""
                               << "";
        QTest::newRow("Web") << "Web"
                             << ""
                             << "";
    }
    void userAgents() {
        QFETCH(QString, platform);
        QFETCH(QString, release);
        QFETCH(QString, agent);
        QCOMPARE(usageUserAgent(platform, "1.1.1", release).value_or(QString()), agent);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TelemetryTest)
#include "telemetry_test.moc"
