#include "app_bootstrap.h"
#include "app_root.h"
#include "features/home/splash_screen_state.h"
#include "plugins/secure_storage_plugin.h"
#include "preferences_server.h"
#include "services/settings/app_settings.h"
#include "support/fixed_token_provider.h"
#include "support/gate.h"
#include "support/memory_secure_store.h"
#include "support/raw_http_server.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QCoro::Task<void> failsAtOnce() {
    throw std::runtime_error("refused");
    co_return;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // A server that does not answer holds start-up only up to the bound; the step goes on and
    // its effects land when the answer finally comes.
    void networkStageIsBoundedAndNotCancelled() {
        PreferencesServer server;
        server.get = {200, R"({"bot_level":6})", "application/json", true};
        MemorySecureStore store;
        auto settings =
            std::make_shared<AppSettings>(SecureSettingsStorage(&store), server.base(), 60s);
        settings->setTokenProvider(fixedToken(QStringLiteral("tok")));
        QElapsedTimer clock;
        clock.start();
        waitForTask(boundedNetwork([settings] { return settings->hydrateFromServer(); }, 300ms));
        QVERIFY2(clock.elapsed() < 5000, "the bound did not end the wait");
        QCOMPARE(server.count("GET"), 1);
        QCOMPARE(settings->botLevel(), 3);

        server.release();
        QTRY_COMPARE(settings->botLevel(), 6);
        QCOMPARE(store.values.value("bot_level"), "6");
    }

    void networkStageSwallowsFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("step cannot start") << 0;
        QTest::newRow("step fails at once") << 1;
        QTest::newRow("step fails later") << 2;
        QTest::newRow("reply is not a preference document") << 3;
    }

    void networkStageSwallowsFailures() {
        QFETCH(int, kind);
        PreferencesServer server;
        server.get.body = "[]";
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        Gate gate;
        NetworkStep step;
        switch (kind) {
        case 0:
            step = []() -> QCoro::Task<void> { throw std::runtime_error("no step"); };
            break;
        case 1:
            step = failsAtOnce;
            break;
        case 2:
            step = [&gate] { return afterGate(gate, true); };
            QTimer::singleShot(20, &gate, &Gate::open);
            break;
        case 3:
            step = [&settings] { return settings.hydrateFromServer(); };
            break;
        }
        // The failure ends the wait, without reaching the caller and long before the bound.
        QElapsedTimer clock;
        clock.start();
        bool threw = false;
        try {
            waitForTask(boundedNetwork(step, 60s));
        } catch (...) {
            threw = true;
        }
        QVERIFY(!threw);
        QVERIFY2(clock.elapsed() < 30000, "the bound, not the failure, ended the wait");
        QCOMPARE(gate.isOpen, kind == 2);
        QCOMPARE(server.count("GET"), kind == 3 ? 1 : 0);
        QCOMPARE(settings.botLevel(), 3);
    }

    // The root is ready (and the navigator may mount) only once start-up has finished, and the
    // members it creates on first use are created once.
    void rootBecomesReadyWhenStartupEnds() {
        GatedSecureStore store;
        store.values = {{"bot_level", "5"}, {"theme_mode", "light"}};
        RawHttpServer service; // refuses every request
        service.answer = {503, "text/plain", "down"};
        BrevaneApp app(&store, service.base());
        QSignalSpy ready(&app, &BrevaneApp::readyChanged);
        app.initialise();
        QCOMPARE(app.settings(), app.settings());
        QCOMPARE(app.bootstrap(), app.bootstrap());
        // Start-up is held at the store's first read: it cannot end before the store answers.
        QTRY_VERIFY(store.pending > 0);
        QVERIFY(!app.isReady());
        QVERIFY(!app.bootstrap()->isFinished());

        store.gate.open();
        QTRY_VERIFY(app.isReady());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(app.settings()->botLevel(), 5);
    }

    // A keyring that waits for an unlock nobody gives holds start-up only up to the bound; the
    // stored values still arrive when it answers.
    void localStageIsBounded() {
        GatedSecureStore store;
        store.values = {{"bot_level", "5"}};
        auto settings = std::make_shared<AppSettings>(SecureSettingsStorage(&store));
        waitForTask(bootstrapApp(settings, 200ms));
        QCOMPARE(settings->botLevel(), 3);
        store.gate.open();
        QTRY_COMPARE(settings->botLevel(), 5);
    }

    // Start-up may still be reading the store when the root goes away: the sequence finishes on
    // its own and touches nothing of the root.
    void rootDisposedBeforeStartupEnds() {
        GatedSecureStore store;
        store.values = {{"bot_level", "5"}};
        std::weak_ptr<AppSettings> settings;
        RawHttpServer service;
        service.answer = {503, "text/plain", "down"};
        {
            BrevaneApp app(&store, service.base());
            app.initialise();
            settings = app.settings();
        }
        QVERIFY(!settings.expired());
        store.gate.open();
        QTRY_VERIFY(settings.expired());
    }

    // The real keyring plug-in on a desktop without a session bus: every read is absent, every
    // write is dropped, and start-up still finishes.
    void unreachableKeyringLeavesDefaults() {
        QTemporaryDir nowhere;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + nowhere.filePath("bus").toUtf8());
        qputenv("XDG_RUNTIME_DIR", nowhere.path().toUtf8());
        KeychainSecureStore keyring(QStringLiteral("brevane"));
        RawHttpServer service;
        service.answer = {503, "text/plain", "down"};
        BrevaneApp app(&keyring, service.base());
        app.initialise();
        QTRY_VERIFY_WITH_TIMEOUT(app.isReady(), 30000);
        QCOMPARE(app.settings()->botLevel(), 3);
        app.settings()->setBotLevel(4);
        QCOMPARE(app.settings()->botLevel(), 4);
        QCOMPARE(waitForTask(app.settings()->usageInstallId()).size(), 36);
    }

    void splashForwardsOnceStartupEndsOrTheLimitPasses_data() {
        QTest::addColumn<QString>("startup");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("start-up already finished") << "finished" << 60000;
        QTest::newRow("start-up finishes while shown") << "later" << 60000;
        QTest::newRow("start-up fails while shown") << "fails" << 60000;
        QTest::newRow("start-up never finishes") << "never" << 200;
        QTest::newRow("no start-up handle") << "none" << 60000;
    }

    void splashForwardsOnceStartupEndsOrTheLimitPasses() {
        QFETCH(QString, startup);
        QFETCH(int, limitMs);
        Gate gate;
        std::unique_ptr<StartupHandle> handle;
        if (startup != "none")
            handle = std::make_unique<StartupHandle>(afterGate(gate, startup == "fails"));
        if (startup == "finished") gate.open();

        SplashScreenState splash;
        splash.setStartup(handle.get());
        splash.setWaitLimit(limitMs);
        QSignalSpy forwarded(&splash, &SplashScreenState::forwardToHome);
        splash.classBegin();
        splash.componentComplete();
        QCOMPARE(forwarded.count(), 0); // never within the step that shows the splash

        if (startup == "later" || startup == "fails") {
            // A forward that did not wait for start-up would come with the next pass of the
            // event loop.
            QCoreApplication::processEvents();
            QCOMPARE(forwarded.count(), 0);
            gate.open();
            QTRY_VERIFY(handle->isFinished());
            QCOMPARE(handle->failed(), startup == "fails");
        }
        QTRY_COMPARE(forwarded.count(), 1);
        // Start-up ending after the limit forwards nothing more.
        if (handle && !handle->isFinished()) {
            gate.open();
            QTRY_VERIFY(handle->isFinished());
        }
        QCoreApplication::processEvents();
        QCOMPARE(forwarded.count(), 1);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
