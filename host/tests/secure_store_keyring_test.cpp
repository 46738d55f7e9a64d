#include "platform/plugin_registry.h"
#include "plugins/generated_plugin_registrant.h"
#include "plugins/secure_storage_plugin.h"
#include "support/wait_for.h"

#include <QTest>

namespace {

// What happens to a prefetched key before its first read.
enum class Between { Nothing, PrefetchEnds, Write, Remove };

} // namespace
Q_DECLARE_METATYPE(Between)

class SecureStoreKeyringTest : public QObject {
    Q_OBJECT
private slots:
    // The host's registry is a static made before any store, so it is destroyed after the
    // keyring's thread would be if that were a static too.
    void initTestCase() { PluginRegistry::instance(); }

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

    // A value fetched ahead is what the first read sees, unless the key changed in between: a
    // write or removal asked for after the prefetch always wins.
    void prefetchedValueNeverHidesAChange_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Between>("between");
        QTest::addColumn<QString>("expected");
        QTest::newRow("read while the prefetch runs") << "first" << Between::Nothing << "first";
        QTest::newRow("read after the prefetch ended")
            << "first" << Between::PrefetchEnds << "first";
        QTest::newRow("absent key") << QString() << Between::PrefetchEnds << QString();
        QTest::newRow("written in between") << "first" << Between::Write << "second";
        QTest::newRow("removed in between") << "first" << Between::Remove << QString();
    }

    void prefetchedValueNeverHidesAChange() {
        QFETCH(QString, stored);
        QFETCH(Between, between);
        QFETCH(QString, expected);
        const QString key = QStringLiteral("prefetched");
        const QString other = QStringLiteral("prefetch_other");
        {
            KeychainSecureStore setup(QStringLiteral("brevane-test"));
            if (stored.isNull())
                waitForTask(setup.remove(key));
            else
                waitForTask(setup.write(key, stored));
        }

        KeychainSecureStore store(QStringLiteral("brevane-test"));
        store.prefetch({key});
        switch (between) {
        case Between::Nothing:
            break;
        case Between::PrefetchEnds: // jobs run in order: this read ends after the prefetch
            waitForTask(store.read(other));
            break;
        case Between::Write:
            waitForTask(store.write(key, QStringLiteral("second")));
            break;
        case Between::Remove:
            waitForTask(store.remove(key));
            break;
        }
        const auto value = waitForTask(store.read(key));
        QCOMPARE(value.value_or(QString()), expected);
        QCOMPARE(value.has_value(), !expected.isNull());
        waitForTask(store.remove(key));
    }

    // Only the first read takes the prefetched value; later ones ask the keyring again, so a
    // change made meanwhile by someone else (here another store) is seen.
    void prefetchedValueIsTakenOnce() {
        const QString key = QStringLiteral("taken_once");
        KeychainSecureStore other(QStringLiteral("brevane-test"));
        waitForTask(other.write(key, QStringLiteral("before")));

        KeychainSecureStore store(QStringLiteral("brevane-test"));
        store.prefetch({key, key});
        waitForTask(store.read(QStringLiteral("prefetch_other"))); // ends after the prefetch
        QCOMPARE(waitForTask(store.read(key)), std::optional<QString>("before"));
        waitForTask(other.write(key, QStringLiteral("after")));
        QCOMPARE(waitForTask(store.read(key)), std::optional<QString>("after"));
        waitForTask(other.remove(key));
    }

    // A store that goes while the keyring still works on its jobs: what was asked for still
    // ends, and a caller still waiting gets its answer.
    void storeGoesWhileJobsAreQueued() {
        auto store = std::make_unique<KeychainSecureStore>(QStringLiteral("brevane-test"));
        store->prefetch({QStringLiteral("gone_a"), QStringLiteral("gone_b")});
        auto pending = store->read(QStringLiteral("gone_a"));
        auto written = store->write(QStringLiteral("gone_c"), QStringLiteral("kept"));
        store.reset();
        QCOMPARE(waitForTask(std::move(pending)), std::nullopt);
        waitForTask(std::move(written));

        KeychainSecureStore next(QStringLiteral("brevane-test"));
        QCOMPARE(waitForTask(next.read(QStringLiteral("gone_c"))), std::optional<QString>("kept"));
        waitForTask(next.remove(QStringLiteral("gone_c")));
    }

    // The store the host registers is released only when the process ends, after the application
    // object: that release must not touch what is already gone.
    void storeOfTheProcessRegistryLivesToTheEnd() {
        SecureStoragePlugin plugin;
        PluginRegistry::instance().add(plugin);
        SecureStore* store = PluginRegistry::instance().secureStore();
        QVERIFY(store);
        store->prefetch({QStringLiteral("to_the_end")});
        QCOMPARE(waitForTask(store->read(QStringLiteral("to_the_end"))), std::nullopt);
        waitForTask(store->write(QStringLiteral("to_the_end"), QStringLiteral("x")));
        waitForTask(store->remove(QStringLiteral("to_the_end")));
    }
};

QTEST_GUILESS_MAIN(SecureStoreKeyringTest)
#include "secure_store_keyring_test.moc"
