#include "platform/plugin_registry.h"
#include "plugins/generated_plugin_registrant.h"
#include "plugins/secure_storage_plugin.h"
#include "support/wait_for.h"

#include <QTest>

class SecureStoreKeyringTest : public QObject {
    Q_OBJECT
private slots:
    void pluginsRegisterInTheirOrder() {
        PluginRegistry registry;
        RegisterGeneratedPlugins(registry);
        QCOMPARE(registry.registeredPlugins(),
                 QStringList({"audio_playback", "local_notifications", "secure_storage",
                              "url_launcher", "desktop_shell"}));
        QVERIFY(registry.audioPlayback());
        QVERIFY(registry.localNotifications());
        QVERIFY(registry.secureStore());
        QVERIFY(registry.urlLauncher());
        QVERIFY(registry.clipboard());
        QVERIFY(registry.detachedProcess());
    }

    void roundTripThroughTheKeyring() {
        KeychainSecureStore store(QStringLiteral("brevane-test"));
        const QString key = QStringLiteral("round_trip");
        QCOMPARE(waitForTask(store.read(key)), std::nullopt);
        waitForTask(store.write(key, QStringLiteral("çğıİöşü value")));
        QCOMPARE(waitForTask(store.read(key)), std::optional<QString>("çğıİöşü value"));
        waitForTask(store.write(key, QStringLiteral("second")));
        QCOMPARE(waitForTask(store.read(key)), std::optional<QString>("second"));
        waitForTask(store.remove(key));
        QCOMPARE(waitForTask(store.read(key)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(SecureStoreKeyringTest)
#include "secure_store_keyring_test.moc"
