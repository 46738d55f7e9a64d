#include "app_root.h"
#include "platform/plugin_registry.h"
#include "plugins/generated_plugin_registrant.h"
#include "plugins/secure_storage_plugin.h"
#include "services/settings/app_settings.h"
#include "support/wait_for.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

// Against a real Secret Service in a private D-Bus session (see scripts/with-keyring).
class StartupKeyringTest : public QObject {
    Q_OBJECT
private slots:
    void settingsSurviveARestart() {
        KeychainSecureStore keyring(QStringLiteral("brevane"));
        {
            AppSettings settings{SecureSettingsStorage(&keyring)};
            waitForTask(settings.hydrateLocal());
            settings.setThemeMode(ThemeMode::light);
            settings.setLocale(QStringLiteral("tr"));
            settings.setBotLevel(6);
            settings.setAppThemeStyle(AppThemeStyle::iceMinimal);
            settings.setLobbyTimeControl(QStringLiteral("10+5"));
            settings.setUsageDataEnabled(false);
        }
        // The writes were started without waiting; the last one lands after the others.
        QTRY_COMPARE_WITH_TIMEOUT(waitForTask(keyring.read("usage_data_enabled")),
                                  std::optional<QString>("0"), 10000);

        AppSettings restarted{SecureSettingsStorage(&keyring)};
        waitForTask(restarted.hydrateLocal());
        QCOMPARE(restarted.themeMode(), ThemeMode::light);
        QCOMPARE(restarted.locale(), std::optional<QString>("tr"));
        QCOMPARE(restarted.botLevel(), 6);
        QCOMPARE(restarted.appThemeStyle(), AppThemeStyle::iceMinimal);
        QVERIFY(!restarted.appearanceMigrationPending());
        QCOMPARE(restarted.lobbyTimeControl(), QStringLiteral("10+5"));
        QVERIFY(!restarted.usageDataEnabled());

        const QString id = waitForTask(restarted.usageInstallId());
        AppSettings again{SecureSettingsStorage(&keyring)};
        QCOMPARE(waitForTask(again.usageInstallId()), id);
    }

    // The client as the host starts it: plug-ins registered, the App's entry loaded. It shows
    // the progress page, then the splash, then arrives at "/home", without a QML warning.
    void clientReachesHome() {
        RegisterGeneratedPlugins(PluginRegistry::instance());
        QQmlApplicationEngine engine;
        QList<QQmlError> warnings;
        connect(&engine, &QQmlEngine::warnings, this,
                [&warnings](const QList<QQmlError>& list) { warnings += list; });
        loadAppEntry(engine);
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Brevane"));
        // The offscreen screen (800×800) is smaller than the window's preferred size: it opens
        // shown and, frame and all, within the screen's available area all the same.
        QVERIFY(window->isVisible());
        QVERIFY2(window->screen()->availableGeometry().contains(window->frameGeometry()),
                 qPrintable(QDebug::toString(window->frameGeometry())));

        QObject* navigator = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(navigator = window->findChild<QObject*>("navigator"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(navigator->property("currentRoute").toString(),
                                  QStringLiteral("/home"), 15000);
        auto* progress = window->findChild<QObject*>("startupProgress");
        QVERIFY(progress && !progress->property("visible").toBool());
        QTRY_VERIFY(!window->findChild<QObject*>("splashScreen"));
        for (const auto& warning : warnings)
            qWarning("%s", qPrintable(warning.toString()));
        QVERIFY(warnings.isEmpty());
    }
};

QTEST_MAIN(StartupKeyringTest)
#include "startup_keyring_test.moc"
