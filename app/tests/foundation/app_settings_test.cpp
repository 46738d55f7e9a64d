/*
 * Tests AppSettings, the settings model that loads values from a secure store through
 * SecureSettingsStorage, writes each change back, and notifies through a signal per property plus
 * changed(). It keeps preferences in step with a preferences service: GET through
 * hydrateFromServer, and PATCH through syncPrefs and the setters. MemorySecureStore lets tests
 * fail reads or writes per key ("*" for all), logs every attempted write as key=value, and counts
 * reads. PreferencesServer answers GET and PATCH with a set status, body and content type, or
 * holds them until release(). Order matters: hydrateLocal before hydrateFromServer, and a token
 * provider before anything reaches the server, since without a token nothing is sent.
 */
#include "preferences_server.h"
#include "services/settings/app_settings.h"
#include "support/fixed_token_provider.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using SettingsAction = std::function<void(AppSettings&)>;
// Registers the callback type so that a QTest data column can hold one setter lambda per row.
Q_DECLARE_METATYPE(SettingsAction)

namespace {

// Fields as QML sees them, for comparing whole sets of values in one go.
QVariantMap fields(const AppSettings& settings, const QVariantMap& wanted) {
    // Reads only the properties named in wanted, through the meta-object, so a row compares just
    // the fields it lists and leaves the others unchecked.
    QVariantMap actual;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        actual.insert(it.key(), settings.property(it.key().toUtf8().constData()));
    return actual;
}

// The store holds text only; toString turns row values such as QVariant(6) into "6".
QHash<QString, QString> toStore(const QVariantMap& map) {
    QHash<QString, QString> values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values.insert(it.key(), it.value().toString());
    return values;
}

// A lowercase version-4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b, as
// in 123e4567-e89b-42d3-a456-426614174000.
const QString kUuidPattern =
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

} // namespace

class AppSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void hydrateLocalReadsStoredValues_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<int>("notifications");

        // appearance_version 2 is merged into every row built with with(), so only rows built
        // without it exercise the appearance migration.
        const QVariantMap current{{"appearance_version", "2"}};
        auto with = [&current](QVariantMap values) {
            for (auto it = current.cbegin(); it != current.cend(); ++it)
                if (!values.contains(it.key())) values.insert(it.key(), it.value());
            return values;
        };

        // An empty store leaves every default in place, and with nothing changed no signal fires.
        QTest::newRow("empty store keeps defaults") << QVariantMap{}
                                                    << QVariantMap{{"themeMode", "dark"},
                                                                   {"locale", ""},
                                                                   {"botLevel", 3},
                                                                   {"soundEnabled", true},
                                                                   {"lowTimeWarning", true},
                                                                   {"appThemeStyle", "brevane"},
                                                                   {"boardStyle", "blue"},
                                                                   {"pieceStyle", "brevane"},
                                                                   {"nightBoard", false},
                                                                   {"lobbyTimeControl", "3+0"},
                                                                   {"lobbyOpponent", "any"},
                                                                   {"lobbySeekMode", "random"},
                                                                   {"lobbyAutoSearch", false},
                                                                   {"usageDataEnabled", true}}
                                                    << 0;
        // All fourteen values differ from their defaults, yet changed() fires once for the whole
        // load: 1 notification, not 14.
        QTest::newRow("every key stored")
            << with({{"theme_mode", "light"},
                     {"locale", "tr"},
                     {"bot_level", "6"},
                     {"app_theme_style", "warmClub"},
                     {"board_style", "classic"},
                     {"piece_style", "classic"},
                     {"sound_enabled", "0"},
                     {"low_time_warning", "0"},
                     {"night_board", "1"},
                     {"lobby_time_control", "15+10"},
                     {"lobby_opponent", "bot"},
                     {"lobby_seek_mode", "near"},
                     {"lobby_auto_search", "1"},
                     {"usage_data_enabled", "0"}})
            << QVariantMap{{"themeMode", "light"},    {"locale", "tr"},
                           {"botLevel", 6},           {"soundEnabled", false},
                           {"lowTimeWarning", false}, {"appThemeStyle", "warmClub"},
                           {"boardStyle", "classic"}, {"pieceStyle", "classic"},
                           {"nightBoard", true},      {"lobbyTimeControl", "15+10"},
                           {"lobbyOpponent", "bot"},  {"lobbySeekMode", "near"},
                           {"lobbyAutoSearch", true}, {"usageDataEnabled", false}}
            << 1;
        // Levels 0 and 8 are both refused and the default 3 stays, with no notification; levels 2
        // to 7 are accepted elsewhere in this file.
        QTest::newRow("bot level 0")
            << with({{"bot_level", "0"}}) << QVariantMap{{"botLevel", 3}} << 0;
        QTest::newRow("bot level 8")
            << with({{"bot_level", "8"}}) << QVariantMap{{"botLevel", 3}} << 0;
        QTest::newRow("bot level not a number")
            << with({{"bot_level", "x"}}) << QVariantMap{{"botLevel", 3}} << 0;
        QTest::newRow("theme mode is case-sensitive")
            << with({{"theme_mode", "Light"}}) << QVariantMap{{"themeMode", "dark"}} << 0;
        // Stored values equal to the defaults count as no change: 0 notifications.
        QTest::newRow("stored default changes nothing")
            << with({{"theme_mode", "dark"}, {"bot_level", "3"}})
            << QVariantMap{{"themeMode", "dark"}} << 0;
        // Flag parsing as this row shows it: TRUE reads as on, while yes and x read as off.
        // soundEnabled and nightBoard both change, and the load still notifies once.
        QTest::newRow("flags: TRUE is on, yes is off")
            << with({{"sound_enabled", "yes"}, {"night_board", "TRUE"}, {"lobby_auto_search", "x"}})
            << QVariantMap{{"soundEnabled", false},
                           {"nightBoard", true},
                           {"lobbyAutoSearch", false}}
            << 1;
        // Consent is stricter than the other flags: true, which differs from the exact text 1,
        // reads as off, so usageDataEnabled turns false.
        QTest::newRow("consent needs exactly 1") << with({{"usage_data_enabled", "true"}})
                                                 << QVariantMap{{"usageDataEnabled", false}} << 1;
        QTest::newRow("unlisted lobby choices") << with({{"lobby_time_control", "4+0"},
                                                         {"lobby_opponent", "robot"},
                                                         {"lobby_seek_mode", "Near"}})
                                                << QVariantMap{{"lobbyTimeControl", "3+0"},
                                                               {"lobbyOpponent", "any"},
                                                               {"lobbySeekMode", "random"}}
                                                << 0;
        QTest::newRow("unknown appearance words") << with({{"app_theme_style", "warmclub"},
                                                           {"board_style", "Blue"},
                                                           {"piece_style", "wood"}})
                                                  << QVariantMap{{"appThemeStyle", "brevane"},
                                                                 {"boardStyle", "blue"},
                                                                 {"pieceStyle", "brevane"}}
                                                  << 0;
        QTest::newRow("empty locale") << with({{"locale", ""}}) << QVariantMap{{"locale", ""}} << 0;
        // Without appearance_version, the stored theme and board are dropped for the defaults,
        // while night_board is still read; its change from false to true is the single
        // notification.
        QTest::newRow("appearance before version 2 starts over")
            << QVariantMap{{"app_theme_style", "warmClub"},
                           {"board_style", "classic"},
                           {"night_board", "1"}}
            << QVariantMap{{"appThemeStyle", "brevane"},
                           {"boardStyle", "blue"},
                           {"nightBoard", true}}
            << 1;
        // A version that reads but is not a number counts as 1, so classic is dropped for the
        // default piece style; every shown value equals its default, hence 0 notifications.
        QTest::newRow("unreadable appearance version counts as 1")
            << QVariantMap{{"appearance_version", "two"}, {"piece_style", "classic"}}
            << QVariantMap{{"pieceStyle", "brevane"}} << 0;
    }

    void hydrateLocalReadsStoredValues() {
        QFETCH(QVariantMap, stored);
        QFETCH(QVariantMap, expected);
        QFETCH(int, notifications);
        MemorySecureStore store;
        store.values = toStore(stored);
        AppSettings settings{SecureSettingsStorage(&store)};
        QSignalSpy changed(&settings, &AppSettings::changed);
        // The load is awaited before the spy is read, so every notification it causes is counted.
        waitForTask(settings.hydrateLocal());
        QCOMPARE(fields(settings, expected), expected);
        QCOMPARE(changed.count(), notifications);
    }

    void appearanceMigrationWritesDefaultsBack() {
        MemorySecureStore store;
        store.values = {{"app_theme_style", "warmClub"}, {"piece_style", "classic"}};
        AppSettings settings{SecureSettingsStorage(&store)};
        waitForTask(settings.hydrateLocal());
        // The old appearance was found and reset; the defaults are written back, but
        // appearance_version stays absent, so the migration remains pending.
        QVERIFY(settings.appearanceMigrationPending());
        QCOMPARE(store.values.value("app_theme_style"), "brevane");
        QCOMPARE(store.values.value("board_style"), "blue");
        QCOMPARE(store.values.value("piece_style"), "brevane");
        QVERIFY(!store.values.contains("appearance_version"));

        // The player's own choice ends the migration.
        settings.setBoardStyle(BoardStyle::classic);
        QVERIFY(!settings.appearanceMigrationPending());
        // The player's setter writes appearance_version 2, which is what clears the pending
        // migration.
        QCOMPARE(store.values.value("appearance_version"), "2");
    }

    void unavailableStoreKeepsDefaultsAndMemory() {
        MemorySecureStore store;
        store.values = {{"bot_level", "6"}, {"appearance_version", "2"}};
        // "*" makes every read and every write fail.
        store.failingReads = {"*"};
        store.failingWrites = {"*"};
        AppSettings settings{SecureSettingsStorage(&store)};
        waitForTask(settings.hydrateLocal());
        // The stored 6 could not be read, so the default 3 stays; the setter below still changes
        // the value in memory.
        QCOMPARE(settings.botLevel(), 3);
        settings.setBotLevel(5);
        QCOMPARE(settings.botLevel(), 5);
        // Even with the store failing, an identifier of 36 characters, the length of a UUID text,
        // comes back.
        QCOMPARE(waitForTask(settings.usageInstallId()).size(), 36);

        // A null store: hydrateLocal and the setters still work on the values in memory.
        AppSettings storeless{SecureSettingsStorage(nullptr)};
        waitForTask(storeless.hydrateLocal());
        storeless.setSoundEnabled(false);
        QVERIFY(!storeless.soundEnabled());
    }

    // Values that could not be read are not written over: no appearance migration for a
    // version that could not be read, no new install identifier over one that could not be.
    void unreadableValuesAreNotWrittenOver() {
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"},
                        {"app_theme_style", "warmClub"},
                        {"usage_install_id", "kept-id"}};
        store.failingReads = {"appearance_version", "usage_install_id"};
        AppSettings settings{SecureSettingsStorage(&store)};
        waitForTask(settings.hydrateLocal());
        // A version whose read failed is unknown, not old, so warmClub is kept and no migration
        // starts, unlike the unreadable-text row above.
        QVERIFY(!settings.appearanceMigrationPending());
        QCOMPARE(settings.appThemeStyle(), AppThemeStyle::warmClub);
        // A new UUID is returned because the stored one could not be read, but it is not written
        // over kept-id.
        const QString id = waitForTask(settings.usageInstallId());
        QVERIFY(QRegularExpression(kUuidPattern).match(id).hasMatch());
        QCOMPARE(store.values.value("app_theme_style"), "warmClub");
        QCOMPARE(store.values.value("usage_install_id"), "kept-id");
    }

    // A change the keyring refused is written again once the keyring works, or it would be lost
    // at the next start; a refused older value never lands over a newer one.
    void aChangeTheKeyringRefusedIsWrittenLater() {
        MemorySecureStore store;
        // Only these two keys refuse writes; writeLog records refused attempts too, so the polls
        // below wait for the attempt itself.
        store.failingWrites = {"night_board", "bot_level"};
        AppSettings settings{SecureSettingsStorage(&store)};
        settings.setNightBoard(true);
        settings.setBotLevel(5);
        QTRY_VERIFY(store.writeLog.contains("night_board=1"));
        settings.setBotLevel(6);
        QTRY_VERIFY(store.writeLog.contains("bot_level=6"));
        // Once the keyring accepts writes, the refused night board and the latest level 6 land
        // without another setter call.
        store.failingWrites.clear();
        QTRY_COMPARE(store.values.value("night_board"), QStringLiteral("1"));
        QTRY_COMPARE(store.values.value("bot_level"), QStringLiteral("6"));
        // bot_level=5 appears at most once in the log: the refused 5 is not written again after 6
        // replaced it.
        QCOMPARE(store.writeLog.lastIndexOf("bot_level=5"), store.writeLog.indexOf("bot_level=5"));

        // A second model on the same store reads what finally landed.
        AppSettings restarted{SecureSettingsStorage(&store)};
        waitForTask(restarted.hydrateLocal());
        QVERIFY(restarted.nightBoard());
        QCOMPARE(restarted.botLevel(), 6);
    }

    void settersStoreAndNotify_data() {
        QTest::addColumn<SettingsAction>("action");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("notifications");
        // An identity helper that gives each lambda the SettingsAction type, so the stream
        // operator stores it in the column.
        auto act = [](SettingsAction a) { return a; };
        QTest::newRow("theme mode")
            << act([](AppSettings& s) { s.setThemeMode(ThemeMode::system); })
            << QStringList{"theme_mode=system"} << 1;
        // dark is already the default: no write, no signal.
        QTest::newRow("same theme mode")
            << act([](AppSettings& s) { s.setThemeMode(ThemeMode::dark); }) << QStringList{} << 0;
        QTest::newRow("locale") << act([](AppSettings& s) { s.setLocale(QStringLiteral("tr")); })
                                << QStringList{"locale=tr"} << 1;
        // nullopt means back to the system language, stored as an empty value, which is the second
        // entry "locale=".
        QTest::newRow("locale back to system") << act([](AppSettings& s) {
            s.setLocale(QStringLiteral("en"));
            s.setLocale(std::nullopt);
        }) << QStringList{"locale=en", "locale="}
                                               << 2;
        QTest::newRow("bot level")
            << act([](AppSettings& s) { s.setBotLevel(7); }) << QStringList{"bot_level=7"} << 1;
        QTest::newRow("same bot level")
            << act([](AppSettings& s) { s.setBotLevel(3); }) << QStringList{} << 0;
        // Out-of-range levels are dropped without a write or a notification.
        QTest::newRow("bot level 0")
            << act([](AppSettings& s) { s.setBotLevel(0); }) << QStringList{} << 0;
        QTest::newRow("bot level 8")
            << act([](AppSettings& s) { s.setBotLevel(8); }) << QStringList{} << 0;
        QTest::newRow("time control") << act([](AppSettings& s) { s.setLobbyTimeControl("30+20"); })
                                      << QStringList{"lobby_time_control=30+20"} << 1;
        // 3+1 is not among the listed time controls, so it is ignored.
        QTest::newRow("unlisted time control")
            << act([](AppSettings& s) { s.setLobbyTimeControl("3+1"); }) << QStringList{} << 0;
        QTest::newRow("opponent") << act([](AppSettings& s) { s.setLobbyOpponent("human"); })
                                  << QStringList{"lobby_opponent=human"} << 1;
        QTest::newRow("unlisted opponent")
            << act([](AppSettings& s) { s.setLobbyOpponent("Any"); }) << QStringList{} << 0;
        QTest::newRow("seek mode")
            << act([](AppSettings& s) { s.setLobbySeekMode(MatchSeekMode::near); })
            << QStringList{"lobby_seek_mode=near"} << 1;
        // Five flags, each written as 1 or 0, each notifying once: 5 notifications.
        QTest::newRow("flags as 1 and 0")
            << act([](AppSettings& s) {
                   s.setSoundEnabled(false);
                   s.setLowTimeWarning(false);
                   s.setNightBoard(true);
                   s.setLobbyAutoSearch(true);
                   s.setUsageDataEnabled(false);
               })
            << QStringList{"sound_enabled=0", "low_time_warning=0", "night_board=1",
                           "lobby_auto_search=1", "usage_data_enabled=0"}
            << 5;
        // An appearance setter writes appearance_version 2 after the value itself.
        QTest::newRow("appearance marks the version")
            << act([](AppSettings& s) { s.setAppThemeStyle(AppThemeStyle::midnightPro); })
            << QStringList{"app_theme_style=midnightPro", "appearance_version=2"} << 1;
        // Words from QML are checked like the others: classic is taken for pieceStyle, but Dark is
        // refused because words are case-sensitive, so there is one value write plus the version
        // and one notification.
        QTest::newRow("from QML by word") << act([](AppSettings& s) {
            s.setProperty("pieceStyle", "classic");
            s.setProperty("themeMode", "Dark");
        }) << QStringList{"piece_style=classic", "appearance_version=2"}
                                          << 1;
    }

    // Signed out: the setters store and notify, and nothing reaches the service.
    void settersStoreAndNotify() {
        QFETCH(SettingsAction, action);
        QFETCH(QStringList, writes);
        QFETCH(int, notifications);
        PreferencesServer server;
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        QSignalSpy changed(&settings, &AppSettings::changed);
        action(settings);
        // The values only: the marker of a change waiting for the service comes and goes.
        const QString marker = QLatin1String(AppSettings::kPendingPreferencesKey) + '=';
        QStringList values = store.writeLog;
        values.removeIf([&marker](const QString& write) { return write.startsWith(marker); });
        QCOMPARE(values, writes);
        QCOMPARE(changed.count(), notifications);
        // No token provider is set, so syncPrefs reports false and the server receives no request
        // of any kind.
        QCOMPARE(waitForTask(settings.syncPrefs()), false);
        QCOMPARE(server.received.size(), 0);
    }

    void setterPushesTheWholeDocument() {
        PreferencesServer server;
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        settings.setUsageDataEnabled(false); // consent stays on the device
        settings.setLocale(QStringLiteral("tr"));
        // The test waits for the first PATCH and then inspects it.
        QTRY_COMPARE(server.count("PATCH"), 1);
        const auto request = server.received.first();
        // The push carries a bearer token from the provider, a fixed client name and a JSON
        // content type.
        QCOMPARE(request.authorization, "Bearer tok");
        QCOMPARE(request.client, "brevane-quillan");
        QCOMPARE(request.contentType, "application/json");
        // The body is the whole document, defaults included, with the locale just set and no
        // usage_data_enabled member.
        QCOMPARE(request.body,
                 R"({"theme_preference":"dark","locale":"tr","lobby_time_control":"3+0",)"
                 R"("lobby_opponent":"any","lobby_seek_mode":"random","lobby_auto_search":false,)"
                 R"("bot_level":3,"app_theme_style":"brevane","board_style":"blue",)"
                 R"("piece_style":"brevane","night_board":false,"sound_enabled":true})");
    }

    // Changes made while a push is on its way go out after it, together, so that the service
    // ends with the latest document whatever order the network would have delivered them in.
    void pushesGoOutOneAtATime() {
        PreferencesServer server;
        // The first PATCH is held at the server, so the next two changes happen while it is in
        // flight.
        server.patch.hold = true;
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        settings.setBotLevel(5);
        QTRY_COMPARE(server.count("PATCH"), 1);
        settings.setBotLevel(6);
        settings.setLocale(QStringLiteral("tr"));
        // New PATCHes stop being held before the held one is released, so the follow-up gets its
        // answer at once.
        server.patch.hold = false;
        server.release();
        // Two PATCHes, not three: level 6 and locale tr travel together in the second.
        QTRY_COMPARE(server.count("PATCH"), 2);
        QVERIFY(server.received.first().body.contains(R"("bot_level":5)"));
        const QByteArray last = server.received.last().body;
        QVERIFY(last.contains(R"("bot_level":6)"));
        QVERIFY(last.contains(R"("locale":"tr")"));
    }

    // A refused token is renewed once and the push sent once more with the renewed one.
    void aRefusedTokenIsRenewedOnce_data() {
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("renewed token taken") << 204 << true;
        QTest::newRow("renewed token refused too") << 401 << false;
    }
    void aRefusedTokenIsRenewedOnce() {
        QFETCH(int, secondStatus);
        QFETCH(bool, accepted);
        PreferencesServer server;
        // Answer fields in this file's order: status, body, content type, hold. Here that is a
        // held 401.
        server.patch = {401, {}, {}, true};
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        auto tokens = fixedToken(QStringLiteral("old"));
        // The retried PATCH is expected to carry Bearer new, and renewals counts how often a
        // renewal was asked for.
        tokens->renewal = QStringLiteral("new");
        settings.setTokenProvider(tokens);
        // The push is started but not awaited, so the test can change the next answer while the
        // first one is held.
        auto push = settings.syncPrefs();
        QTRY_COMPARE(server.count("PATCH"), 1);
        // The answer for the retry is set before the first 401 is released, so the retry meets
        // secondStatus.
        server.patch = {secondStatus, {}, {}, false};
        server.release();
        QCOMPARE(waitForTask(std::move(push)), accepted);
        QCOMPARE(server.count("PATCH"), 2);
        // Exactly one renewal even when the renewed token is refused too: there is no second
        // retry.
        QCOMPARE(tokens->renewals, 1);
        QCOMPARE(server.received.at(0).authorization, QByteArray("Bearer old"));
        QCOMPARE(server.received.at(1).authorization, QByteArray("Bearer new"));
    }

    // A change the service did not take stays pending, also in the store, and wins over the
    // service's values at the next fetch: it is pushed instead, and no longer pending once taken.
    void aChangeTheServiceDidNotTakeStaysPending() {
        PreferencesServer server;
        // A 503 leaves the change pending; the GET body would set level 2 if it were ever fetched.
        server.patch.status = 503;
        server.get.body = R"({"bot_level":2,"night_board":false})";
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"}};
        {
            AppSettings settings{SecureSettingsStorage(&store), server.base()};
            settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
            settings.setBotLevel(6);
            // The push has failed and the change is pending when the scope ends and the model is
            // destroyed.
            QTRY_VERIFY(settings.preferencesPending());
        }
        const QString key = QLatin1String(AppSettings::kPendingPreferencesKey);
        // The marker keeps the waiting change as JSON in the store, so the next start can restore
        // it.
        QVERIFY(store.values.value(key).contains(R"("bot_level":6)"));

        // The next start.
        server.patch.status = 204;
        AppSettings restarted{SecureSettingsStorage(&store), server.base()};
        restarted.setTokenProvider(fixedToken(QStringLiteral("tok")));
        // hydrateLocal reads the marker back, so the change is pending before any request.
        waitForTask(restarted.hydrateLocal());
        QVERIFY(restarted.preferencesPending());
        waitForTask(restarted.hydrateFromServer());
        QCOMPARE(restarted.botLevel(), 6);
        // No GET: with a change pending, hydrateFromServer pushes instead of fetching. The count
        // of 2 is the failed push of the first run plus this one.
        QCOMPARE(server.count("GET"), 0);
        QTRY_COMPARE(server.count("PATCH"), 2);
        QVERIFY(server.received.last().body.contains(R"("bot_level":6)"));
        QTRY_VERIFY(!restarted.preferencesPending());
        QTRY_COMPARE(store.values.value(key), QString());

        // Nothing pending: the service's values are taken again.
        waitForTask(restarted.hydrateFromServer());
        // With the marker cleared, the fetch takes the service's level 2 over the local 6.
        QCOMPARE(restarted.botLevel(), 2);
    }

    // At a start where the keyring could not say whether a change waits for the service, the
    // service's (older) values are not taken over the player's; once it can, the change goes out.
    void anUnreadablePendingMarkerKeepsTheLocalChange() {
        PreferencesServer server;
        server.get.body = R"({"bot_level":2})";
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"},
                        {"bot_level", "6"},
                        {QLatin1String(AppSettings::kPendingPreferencesKey), R"({"bot_level":6})"}};
        // The marker's read fails, so the model cannot tell whether a change is waiting.
        store.failingReads = {QLatin1String(AppSettings::kPendingPreferencesKey)};
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        waitForTask(settings.hydrateLocal());
        waitForTask(settings.hydrateFromServer());
        QCOMPARE(settings.botLevel(), 6);
        QCOMPARE(store.values.value("bot_level"), QStringLiteral("6"));
        // Neither fetched nor overwritten: level 6 stays in memory and in the store, and no GET
        // goes out.
        QCOMPARE(server.count("GET"), 0);

        store.failingReads.clear();
        waitForTask(settings.hydrateFromServer());
        // With the marker readable again, the same call pushes the waiting change.
        QTRY_COMPARE(server.count("PATCH"), 1);
        QVERIFY(server.received.last().body.contains(R"("bot_level":6)"));
        QCOMPARE(settings.botLevel(), 6);
    }

    // A change waiting for the service is kept whole with the marker: at a start where a value's
    // own key cannot be read, the waiting value shows and goes out, not the default.
    void aWaitingChangeOutlivesAnUnreadableKey() {
        PreferencesServer server;
        server.patch.status = 503;
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"}};
        {
            AppSettings settings{SecureSettingsStorage(&store), server.base()};
            settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
            settings.setBotLevel(6);
            QTRY_VERIFY(settings.preferencesPending());
            settings.setNightBoard(true);
            // A second failing PATCH, for the night board; the marker now holds both waiting
            // changes.
            QTRY_COMPARE(server.count("PATCH"), 2);
        }
        server.patch.status = 204;
        // At the next start both values' own keys are unreadable, so they can come only from the
        // marker.
        store.failingReads = {"bot_level", "night_board"};
        AppSettings restarted{SecureSettingsStorage(&store), server.base()};
        restarted.setTokenProvider(fixedToken(QStringLiteral("tok")));
        waitForTask(restarted.hydrateLocal());
        QCOMPARE(restarted.botLevel(), 6);
        QVERIFY(restarted.nightBoard());
        waitForTask(restarted.hydrateFromServer());
        // The third PATCH overall carries both waiting values.
        QTRY_COMPARE(server.count("PATCH"), 3);
        QVERIFY(server.received.last().body.contains(R"("bot_level":6)"));
        QVERIFY(server.received.last().body.contains(R"("night_board":true)"));
    }

    // A value whose key could not be read at start, and that the service could not give, is
    // left out of what is pushed: the service keeps the player's value instead of the default.
    void anUnreadValueIsNotPushedOverTheService() {
        PreferencesServer server;
        // The GET fails, so the level stays unknown: its own read failed and the service gave
        // nothing.
        server.get.status = 503;
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"}, {"bot_level", "6"}};
        store.failingReads = {"bot_level"};
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        waitForTask(settings.hydrateLocal());
        waitForTask(settings.hydrateFromServer());
        settings.setNightBoard(true);
        QTRY_COMPARE(server.count("PATCH"), 1);
        QVERIFY(server.received.last().body.contains(R"("night_board":true)"));
        // The push leaves bot_level out instead of sending the default 3 over the service's value.
        QVERIFY(!server.received.last().body.contains("bot_level"));

        // Chosen again, it is known and goes out.
        settings.setBotLevel(5);
        QTRY_COMPARE(server.count("PATCH"), 2);
        QVERIFY(server.received.last().body.contains(R"("bot_level":5)"));
    }

    // A change made while a fetch is on its way is not undone by what the fetch brings.
    void aChangeDuringAFetchWins() {
        PreferencesServer server;
        // The GET is held, so the fetch is still in flight while the player changes the level.
        server.get = {200, R"({"bot_level":2})", "application/json", true};
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        auto fetch = settings.hydrateFromServer();
        QTRY_COMPARE(server.count("GET"), 1);
        // A 503 keeps the change pending, so the test can wait on preferencesPending to know the
        // setter's push has run before the fetch resumes.
        server.patch.status = 503;
        settings.setBotLevel(6);
        QTRY_VERIFY(settings.preferencesPending());
        server.release();
        waitForTask(std::move(fetch));
        // The fetched 2 did not replace the 6 chosen during the fetch.
        QCOMPARE(settings.botLevel(), 6);
    }

    void syncPrefsReportsTheOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("200") << 200 << false << true;
        QTest::newRow("204") << 204 << false << true;
        QTest::newRow("401") << 401 << false << false;
        QTest::newRow("500") << 500 << false << false;
        // A held 200 counts as no answer: with the 300 ms limit given below, syncPrefs gives
        // false.
        QTest::newRow("no answer within the limit") << 200 << true << false;
    }

    void syncPrefsReportsTheOutcome() {
        QFETCH(int, status);
        QFETCH(bool, hold);
        QFETCH(bool, accepted);
        PreferencesServer server;
        server.patch = {status, {}, {}, hold};
        MemorySecureStore store;
        // The third argument is the request time limit, kept short for the held row.
        AppSettings settings{SecureSettingsStorage(&store), server.base(), 300ms};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        QCOMPARE(waitForTask(settings.syncPrefs()), accepted);
        // Lets a held request finish so nothing stays parked in the server when the test ends.
        server.release();
    }

    void hydrateFromServerAppliesPreferences_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("notifications");
        const QByteArray json = "application/json";

        // Unknown members such as extra are ignored; every listed field is applied with a single
        // changed() notification.
        QTest::newRow("complete document")
            << 200 << json
            << QByteArray(R"({"theme_preference":"light","locale":"tr","lobby_time_control":"5+3",
                "lobby_opponent":"human","lobby_seek_mode":"near","lobby_auto_search":true,
                "bot_level":6,"app_theme_style":"paperEditorial","board_style":"classic",
                "piece_style":"classic","night_board":true,"sound_enabled":false,"extra":[1]})")
            << QVariantMap{{"themeMode", "light"},
                           {"locale", "tr"},
                           {"lobbyTimeControl", "5+3"},
                           {"lobbyOpponent", "human"},
                           {"lobbySeekMode", "near"},
                           {"lobbyAutoSearch", true},
                           {"botLevel", 6},
                           {"appThemeStyle", "paperEditorial"},
                           {"boardStyle", "classic"},
                           {"pieceStyle", "classic"},
                           {"nightBoard", true},
                           {"soundEnabled", false}}
            << false << 1;
        // An unknown theme word does not keep the old value: themeMode becomes system.
        QTest::newRow("unknown theme word means system")
            << 200 << json << QByteArray(R"({"theme_preference":"sepia"})")
            << QVariantMap{{"themeMode", "system"}} << false << 1;
        // A number is truncated toward zero: 5.9 gives level 5.
        QTest::newRow("fractional bot level is truncated")
            << 200 << json << QByteArray(R"({"bot_level":5.9})") << QVariantMap{{"botLevel", 5}}
            << false << 1;
        // 0.9 truncates to 0, outside the accepted range, so the level keeps its default 3.
        QTest::newRow("bot level below 1 after truncation")
            << 200 << json << QByteArray(R"({"bot_level":0.9})") << QVariantMap{{"botLevel", 3}}
            << false << 1;
        // 1e300 is far beyond any int; the level keeps 3.
        QTest::newRow("huge bot level") << 200 << json << QByteArray(R"({"bot_level":1e300})")
                                        << QVariantMap{{"botLevel", 3}} << false << 1;
        // Members of the wrong JSON type are skipped one by one without failing the document: text
        // true, number 0 and null leave the flags, and text 6 leaves the level.
        QTest::newRow("wrongly typed flags and level are ignored")
            << 200 << json
            << QByteArray(R"({"night_board":"true","sound_enabled":0,"lobby_auto_search":null,
                "bot_level":"6","locale":""})")
            << QVariantMap{{"nightBoard", false},
                           {"soundEnabled", true},
                           {"lobbyAutoSearch", false},
                           {"botLevel", 3},
                           {"locale", ""}}
            << false << 1;
        QTest::newRow("unlisted words are ignored")
            << 200 << json << QByteArray(R"({"lobby_time_control":"4+0","lobby_opponent":"Bot",
                "lobby_seek_mode":"close","board_style":"Blue","app_theme_style":"neon"})")
            << QVariantMap{{"lobbyTimeControl", "3+0"},
                           {"lobbyOpponent", "any"},
                           {"lobbySeekMode", "random"},
                           {"boardStyle", "blue"},
                           {"appThemeStyle", "brevane"}}
            << false << 1;
        // The charset parameter is honoured: the byte E9 in an ISO-8859-1 body reads as é.
        QTest::newRow("body in the named character set")
            << 200 << QByteArray("application/json; charset=ISO-8859-1")
            << QByteArray("{\"locale\":\"x\xe9\"}") << QVariantMap{{"locale", "x\u00e9"}} << false
            << 1;
        // Malformed documents throw PreferencesFormatError and apply nothing: no notification.
        QTest::newRow("not JSON") << 200 << json << QByteArray("<html>oops</html>")
                                  << QVariantMap{{"themeMode", "dark"}} << true << 0;
        QTest::newRow("not an object")
            << 200 << json << QByteArray(R"([{"theme_preference":"light"}])")
            << QVariantMap{{"themeMode", "dark"}} << true << 0;
        // A wrongly typed theme_preference fails the whole document, so bot_level 6 is not applied
        // either.
        QTest::newRow("theme preference not a text")
            << 200 << json << QByteArray(R"({"theme_preference":1,"bot_level":6})")
            << QVariantMap{{"themeMode", "dark"}, {"botLevel", 3}} << true << 0;
        // Reading stops at the first text member of the wrong type. Which members were taken by
        // then follows the model's reading order, not the body's: lobby_time_control comes after
        // the bad member in the body, yet it is applied, while bot_level is not. changed() is not
        // emitted for what was taken.
        QTest::newRow("a text member of the wrong type stops there")
            << 200 << json << QByteArray(R"({"theme_preference":"light","lobby_opponent":["bot"],
                "lobby_time_control":"1+0","bot_level":6})")
            << QVariantMap{{"themeMode", "light"}, {"lobbyTimeControl", "1+0"}, {"botLevel", 3}}
            << true << 0;
        // Refused and failing answers are not format errors: nothing is thrown and nothing is
        // applied.
        QTest::newRow("refused") << 401 << json << QByteArray(R"({"bot_level":6})")
                                 << QVariantMap{{"botLevel", 3}} << false << 0;
        QTest::newRow("server error") << 500 << json << QByteArray(R"({"bot_level":6})")
                                      << QVariantMap{{"botLevel", 3}} << false << 0;
    }

    void hydrateFromServerAppliesPreferences() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, expected);
        QFETCH(bool, fails);
        QFETCH(int, notifications);
        PreferencesServer server;
        server.get = {status, body, contentType, false};
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"}};
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        QSignalSpy changed(&settings, &AppSettings::changed);

        bool failed = false;
        try {
            // Only PreferencesFormatError is caught; any other exception fails the test.
            waitForTask(settings.hydrateFromServer());
        } catch (const PreferencesFormatError&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        QCOMPARE(fields(settings, expected), expected);
        QCOMPARE(changed.count(), notifications);
        // The GET carries the same bearer token and client name as the pushes.
        QCOMPARE(server.received.first().authorization, "Bearer tok");
        QCOMPARE(server.received.first().client, "brevane-quillan");

        // What was applied is also stored: a fresh model reading the store agrees.
        AppSettings reloaded{SecureSettingsStorage(&store)};
        waitForTask(reloaded.hydrateLocal());
        QCOMPARE(fields(reloaded, expected), expected);
        // Applying fetched values never causes a push.
        QCOMPARE(server.count("PATCH"), 0);
    }

    void hydrateFromServerWithoutTokenOrAnswerChangesNothing() {
        PreferencesServer server;
        server.get = {200, R"({"bot_level":6})", "application/json", true};
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), server.base(), 300ms};
        // No token provider yet: nothing is requested.
        waitForTask(settings.hydrateFromServer());
        QCOMPARE(server.received.size(), 0);

        // An empty token counts as no token.
        settings.setTokenProvider(fixedToken(QString()));
        waitForTask(settings.hydrateFromServer());
        QCOMPARE(server.received.size(), 0);

        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        // The server holds the answer past the limit: the request is abandoned, nothing applied.
        waitForTask(settings.hydrateFromServer());
        QCOMPARE(server.received.size(), 1);
        // The abandoned reply's level 6 is not applied, and nothing is written to the store.
        QCOMPARE(settings.botLevel(), 3);
        QVERIFY(store.writeLog.isEmpty());
    }

    void migrationPushesLocalAppearance_data() {
        QTest::addColumn<int>("pushStatus");
        QTest::addColumn<bool>("stillPending");
        QTest::newRow("push accepted") << 204 << false;
        QTest::newRow("push refused") << 500 << true;
    }

    void migrationPushesLocalAppearance() {
        QFETCH(int, pushStatus);
        QFETCH(bool, stillPending);
        PreferencesServer server;
        server.get.body = R"({"app_theme_style":"warmClub","piece_style":"classic","bot_level":2})";
        server.patch.status = pushStatus;
        MemorySecureStore store;
        // No appearance_version, so hydrateLocal resets warmClub and marks the migration pending.
        store.values = {{"app_theme_style", "warmClub"}};
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        waitForTask(settings.hydrateLocal());
        QVERIFY(settings.appearanceMigrationPending());
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        // With the migration pending, the fetched appearance is not taken and the local defaults
        // are pushed instead, while other values such as level 2 are taken from the service.
        waitForTask(settings.hydrateFromServer());

        QCOMPARE(settings.appThemeStyle(), AppThemeStyle::brevane);
        QCOMPARE(settings.pieceStyle(), PieceStyle::brevane);
        QCOMPARE(settings.botLevel(), 2);
        QCOMPARE(server.count("PATCH"), 1);
        QVERIFY(server.received.last().body.contains(R"("app_theme_style":"brevane")"));
        QCOMPARE(settings.appearanceMigrationPending(), stillPending);
        // The version is stored only when the push succeeded; after a refused push the migration
        // is still pending and the key absent.
        QCOMPARE(store.values.contains("appearance_version"), !stillPending);
    }

    void usageInstallIdIsCreatedOnce() {
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store)};
        const QString first = waitForTask(settings.usageInstallId());
        QVERIFY2(QRegularExpression(kUuidPattern).match(first).hasMatch(), qPrintable(first));
        QCOMPARE(store.values.value("usage_install_id"), first);
        // The second call does not read the store again: the identifier is kept in memory after
        // the first.
        const int reads = store.readCount;
        QCOMPARE(waitForTask(settings.usageInstallId()), first);
        QCOMPARE(store.readCount, reads);

        // Another installation has its own identifier; a stored one is kept as it is.
        MemorySecureStore other;
        AppSettings otherSettings{SecureSettingsStorage(&other)};
        // Each store gets its own random identifier.
        QVERIFY(waitForTask(otherSettings.usageInstallId()) != first);
        MemorySecureStore existing;
        existing.values = {{"usage_install_id", "kept-id"}};
        AppSettings existingSettings{SecureSettingsStorage(&existing)};
        QCOMPARE(waitForTask(existingSettings.usageInstallId()), "kept-id");
        // kept-id does not match the UUID pattern, yet it is returned as it is and nothing is
        // written.
        QVERIFY(existing.writeLog.isEmpty());
    }

    void randomUuidV4HasTheVersion4Form() {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString uuid = randomUuidV4();
            QVERIFY2(QRegularExpression(kUuidPattern).match(uuid).hasMatch(), qPrintable(uuid));
            seen.insert(uuid);
        }
        // 200 distinct values in 200 draws.
        QCOMPARE(seen.size(), 200);
    }

    // Views bind to single properties: a change notifies the changed property alone (and the
    // model's changed() once); a step that changes several notifies each of them once.
    void eachPropertyHasItsOwnSignal_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("themeMode") << QByteArray("themeMode") << QVariant("light");
        QTest::newRow("locale") << QByteArray("locale") << QVariant("tr");
        QTest::newRow("botLevel") << QByteArray("botLevel") << QVariant(6);
        QTest::newRow("soundEnabled") << QByteArray("soundEnabled") << QVariant(false);
        QTest::newRow("appThemeStyle") << QByteArray("appThemeStyle") << QVariant("paperEditorial");
        QTest::newRow("boardStyle") << QByteArray("boardStyle") << QVariant("classic");
        QTest::newRow("pieceStyle") << QByteArray("pieceStyle") << QVariant("classic");
        QTest::newRow("nightBoard") << QByteArray("nightBoard") << QVariant(true);
        QTest::newRow("lobbyTimeControl") << QByteArray("lobbyTimeControl") << QVariant("5+0");
        QTest::newRow("lobbyOpponent") << QByteArray("lobbyOpponent") << QVariant("bot");
        QTest::newRow("lobbySeekMode") << QByteArray("lobbySeekMode") << QVariant("near");
        QTest::newRow("lobbyAutoSearch") << QByteArray("lobbyAutoSearch") << QVariant(true);
        QTest::newRow("usageDataEnabled") << QByteArray("usageDataEnabled") << QVariant(false);
    }

    void eachPropertyHasItsOwnSignal() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store), QStringLiteral("http://127.0.0.1:1")};
        const QMetaObject* meta = settings.metaObject();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        QStringList signalNames;
        // The loop starts at propertyOffset, so only AppSettings' own properties are checked, not
        // QObject's.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (!p.hasNotifySignal()) continue;
            // No property may use changed() as its own notify signal; that one is model-wide.
            QVERIFY2(p.notifySignal().name() != "changed", p.name());
            signalNames.append(QString::fromLatin1(p.notifySignal().name()));
            spies.push_back(std::make_unique<QSignalSpy>(&settings, p.notifySignal()));
        }
        // removeDuplicates returns the number it removed, so 0 means each property has a distinct
        // notify signal.
        QCOMPARE(signalNames.removeDuplicates(), 0);
        QSignalSpy changed(&settings, &AppSettings::changed);

        QVERIFY(settings.setProperty(property, value));
        QCOMPARE(settings.property(property), value);
        // changed() fires once, and of the per-property spies only the one named after the
        // property plus "Changed" fires, e.g. botLevelChanged for botLevel.
        QCOMPARE(changed.count(), 1);
        for (std::size_t i = 0; i < spies.size(); ++i)
            QCOMPARE(spies[i]->count(),
                     signalNames[int(i)] == QString::fromLatin1(property + "Changed") ? 1 : 0);
    }

    void severalChangesInOneStep() {
        PreferencesServer server;
        // Board and piece style change while level 3 equals the current value, so one changed(),
        // one signal for each of the two styles, and none for level or theme.
        server.get = {200, R"({"board_style":"classic","piece_style":"classic","bot_level":3})",
                      "application/json", false};
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"}};
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QStringLiteral("tok")));
        QSignalSpy changed(&settings, &AppSettings::changed);
        QSignalSpy board(&settings, &AppSettings::boardStyleChanged);
        QSignalSpy pieces(&settings, &AppSettings::pieceStyleChanged);
        QSignalSpy level(&settings, &AppSettings::botLevelChanged);
        QSignalSpy theme(&settings, &AppSettings::appThemeStyleChanged);
        waitForTask(settings.hydrateFromServer());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(board.count(), 1);
        QCOMPARE(pieces.count(), 1);
        QCOMPARE(level.count(), 0); // the value it already had
        QCOMPARE(theme.count(), 0);
    }
};

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "app_settings_test.moc"
