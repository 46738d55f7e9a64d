/*
 * Loads the app shell inside UpdateGate and UpdateSoftBannerHost offscreen, with a fresh client
 * fixture, inbox, update controller and route observer for each test. init builds these, and
 * cleanup tears them down and fails the test if load() collected any QML warning. The controller
 * applies packages through HeldApplier, so a download stops at 40% until the test opens its gate.
 * It hands every offered release to the inbox's refresh. Tests drive the UI through objectName
 * lookups, clicks at item centres, key presses and invokeMethod, and wait with QTRY macros. The
 * screenshot tests save pictures through the viewtest helpers.
 */
#include "features/inbox/notification_inbox.h"
#include "features/update/update_applier.h"
#include "features/update/update_apply_exception.h"
#include "features/update/update_controller.h"
#include "features/update/version_service.h"
#include "l10n/app_localizations.h"
#include "result_screens_fixture.h"
#include "services/announcement_service.h"
#include "shell/shell_route_observer.h"
#include "support/gate.h"
#include "support/view_pictures.h"
#include "theme/app_theme_object.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// An applier that reports some progress and then waits for the test's word, succeeding or
// refusing the package.
class HeldApplier final : public UpdateApplier {
public:
    // apply suspends on this gate; cleanup opens it so that a held apply can finish before
    // teardown.
    Gate gate;
    // Read only after the gate opens: when set, apply throws UpdateApplyException instead of
    // reporting completion.
    bool refuse = false;
    // Counts every start of apply, refused ones included; the tests use it to check that a
    // download started by itself only once.
    int calls = 0;

    // Reports 0.4 before waiting, so the progress bar shows that value while the apply is held.
    // 1.0 is reported only on success.
    QCoro::Task<void> apply(QString, QString, Progress progress) override {
        ++calls;
        progress(0.4);
        co_await gate.wait();
        if (refuse) throw UpdateApplyException(QStringLiteral("package signature does not verify"));
        progress(1.0);
    }
};

ReleaseInfo release(int build, QString url = QStringLiteral("https://dl.example.org/b.tar.gz")) {
    return {QStringLiteral("1.2.0"), build, std::move(url), QStringLiteral("Faster bots."),
            QStringLiteral("Daha hızlı botlar.")};
}

// The service's release file for build 40 of 1.2.0, required below `minBuild`.
QByteArray releaseFile(int minBuild) {
    // The JSON read by VersionService. With min_build 33 the tests expect the blocking screen;
    // with 30 only the banner.
    const QJsonObject release{{"version", "1.2.0"},
                              {"build", 40},
                              {"min_build", minBuild},
                              {"download_url", "https://dl.example.org/b.tar.gz"},
                              {"notes", QJsonObject{{"en", "Faster bots."}}},
                              {"platforms", QJsonArray{"linux", "macos"}}};
    return QJsonDocument(release).toJson();
}

} // namespace

// The result screens, the update gate and banner and the inbox as the player sees them,
// offscreen, over brevane-server. Pictures go to <build>/tests/e2e/screenshots.
// Any QML warning fails.
class ResultViewsTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;
    // These members are rebuilt by init for every test. window points into the engine's root
    // object and is replaced by each load().
    std::unique_ptr<ClientFixture> f;
    std::unique_ptr<NotificationInbox> inbox;
    std::shared_ptr<HeldApplier> applier;
    std::unique_ptr<UpdateController> updates;
    std::unique_ptr<ShellRouteObserver> observer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QList<QQmlError> warnings;
    QQuickWindow* window = nullptr;

    // Each call makes a new engine and collects its warnings. The initial properties are set
    // before loadData because the QML declares them required, and creation fails without them.
    void load(int width, int height) {
        engine = std::make_unique<QQmlApplicationEngine>();
        connect(engine.get(), &QQmlEngine::warnings, this,
                [this](const QList<QQmlError>& list) { warnings += list; });
        engine->addImportPath(QStringLiteral("qrc:/"));
        AppLocalizations::instance()->addEngine(engine.get());
        engine->setInitialProperties({{"observer", QVariant::fromValue(observer.get())},
                                      {"session", QVariant::fromValue(f->session.get())},
                                      {"settings", QVariant::fromValue(f->settings.get())},
                                      {"inbox", QVariant::fromValue(inbox.get())},
                                      {"updates", QVariant::fromValue(updates.get())}});
        // UpdateGate builds the shell from a Component, so it can destroy the whole shell on a
        // hard update and build a fresh one later. The banner keeps 64 pixels clear when the shell
        // shows its bar.
        engine->loadData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Brevane
            ApplicationWindow {
                id: window
                required property ShellRouteObserver observer
                required property AccountSession session
                required property AppSettings settings
                required property NotificationInbox inbox
                required property UpdateController updates
                width: %1; height: %2; visible: true
                color: Theme.colors.surface
                UpdateGate {
                    anchors.fill: parent
                    controller: window.updates
                    content: Component {
                        UpdateSoftBannerHost {
                            controller: window.updates
                            bottomInset: shell.useBar ? 64 : 0
                            AppShell {
                                id: shell
                                objectName: "shell"
                                anchors.fill: parent
                                observer: window.observer
                                session: window.session
                                settings: window.settings
                                inbox: window.inbox
                                initialRoute: "/home"
                            }
                        }
                    }
                }
            })")
                             .arg(width)
                             .arg(height)
                             .toUtf8());
        // Exactly one root object: none means the QML failed to load.
        QCOMPARE(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window is ready only once the shell has reached its initial route.
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/home"));
    }

    QQuickItem* find(const char* name) { return window->findChild<QQuickItem*>(name); }
    QObject* findObject(const char* name) { return window->findChild<QObject*>(name); }

    void go(const QString& route) {
        // Navigation goes through the "navigator" item's go method, then waits until the observer
        // reports the new route.
        QMetaObject::invokeMethod(find("navigator"), "go", Q_ARG(QVariant, route));
        QTRY_COMPARE(observer->currentRoute(), route);
    }

    QStringList shownTexts() { return viewtest::shownTexts(window); }

    void click(QQuickItem* item) {
        QVERIFY(item);
        // Waits until the item is visible and enabled, since a click on a hidden or disabled item
        // would go unnoticed. The click lands on the item's centre in scene coordinates.
        QTRY_VERIFY(item->isVisible() && item->isEnabled());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    void shoot(const QString& name) { viewtest::shoot(window, name); }

private slots:
    void initTestCase() {
        // Motion is held still before anything loads, so items are in place as soon as they exist.
        viewtest::holdStill();
        QVERIFY(m_server.start());
        // The service holds these two announcements for every test in this class.
        writeDataFile(m_server, "announcements.json",
                      R"([{"id":"cup","title_en":"Spring cup this Saturday","title_tr":"Bahar )"
                      R"(kupası bu cumartesi","body_en":"Blitz arena from 18:00. Top three get )"
                      R"(a badge.","body_tr":"Blitz arenası 18:00'de. İlk üçe rozet.",)"
                      R"("published_at":"2026-03-01T00:00:00Z","published":true},)"
                      R"({"id":"boards","title_en":"Two new boards","title_tr":"İki yeni tahta",)"
                      R"("body_en":"Try them in the settings.","body_tr":"Ayarlarda dene.",)"
                      R"("published_at":"2026-02-01T00:00:00Z","published":true}])");
    }

    // Order matters: the inbox shares the fixture's store, the controller needs the applier and
    // inbox, and the theme and localization singletons are bound to this test's settings in
    // English.
    void init() {
        f = std::make_unique<ClientFixture>(baseOf(m_server));
        inbox = std::make_unique<NotificationInbox>(
            SecureSettingsStorage(&f->store),
            std::make_shared<services::AnnouncementService>(baseOf(m_server)));
        applier = std::make_shared<HeldApplier>();
        NotificationInbox* target = inbox.get();
        updates = std::make_unique<UpdateController>(
            applier,
            [target](std::optional<ReleaseInfo> offered) -> QCoro::Task<void> {
                co_await target->refresh(std::move(offered));
            },
            [base = baseOf(m_server)] { return std::make_shared<VersionService>(base); });
        observer = std::make_unique<ShellRouteObserver>();
        warnings.clear();
        AppLocalizations::instance()->setSettingsLocale(QStringLiteral("en"));
        AppThemeObject::instance()->bindSettings(f->settings.get());
        AppLocalizations::instance()->bindSettings(f->settings.get());
    }
    // The gate opens first so any suspended apply can end. The engine goes before the objects its
    // QML refers to, and the singletons are unbound before the settings are destroyed. Warnings
    // are checked last, so those raised during teardown count too.
    void cleanup() {
        applier->gate.open();
        engine.reset();
        AppThemeObject::instance()->bindSettings(nullptr);
        AppLocalizations::instance()->bindSettings(nullptr);
        observer.reset();
        updates.reset();
        inbox.reset();
        f.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
    }

    // The service's release file requires a newer build: the next check replaces the whole
    // program; the download starts by itself once, a refused package shows the failure and waits
    // for a tap; once the file only offers the build, the program comes back afresh with the
    // banner.
    void hardUpdateBlocksEverything() {
        load(1280, 800);
        // The QPointer becomes null when the gate destroys the shell, which the test waits for
        // below.
        QPointer<QQuickItem> shell = find("shell");
        QVERIFY(shell);
        writeDataFile(m_server, "release.json", releaseFile(33));
        // The recheck reads the release file just written into the service's data directory.
        waitForTask(updates->recheck());
        QTRY_VERIFY(find("updateBlockingScreen"));
        QTRY_VERIFY(!shell);
        QVERIFY(!find("navigator"));
        // With the shell gone, no routes remain at all.
        QCOMPARE(observer->routeNames(), QStringList());
        QVERIFY(shownTexts().contains(QStringLiteral("Update required")));
        QVERIFY(shownTexts().contains(QStringLiteral("What's new · 1.2.0+40")));
        // The blocking screen starts the download by itself, exactly once.
        QTRY_COMPARE(applier->calls, 1);
        QTRY_VERIFY(find("updateProgressBar")->isVisible());
        QCOMPARE(find("updateProgressBar")->property("value").toDouble(), 0.4);
        QVERIFY(!find("updateButton")->isEnabled());

        applier->refuse = true;
        // With refuse set, opening the gate makes the held apply throw.
        applier->gate.open();
        QTRY_VERIFY(find("updateFailure")->isVisible());
        QCOMPARE(find("updateFailure")->property("text").toString(),
                 QStringLiteral("Update failed. Try again."));
        QTRY_VERIFY(find("updateButton")->isEnabled());
        // After the failure the screen waits for the player.
        QCOMPARE(applier->calls, 1);
        applier->refuse = false;
        // The second attempt starts only from this click; the gate is already open, so it runs
        // through to 1.0.
        click(find("updateButton"));
        QTRY_COMPARE(applier->calls, 2);
        QTRY_VERIFY(!updates->applying());
        QCOMPARE(applier->calls, 2);

        writeDataFile(m_server, "release.json", releaseFile(30));
        waitForTask(updates->recheck());
        // The file is removed once the recheck has read it, so it does not carry over into later
        // checks.
        QFile::remove(QDir(m_server.dataDir()).filePath("release.json"));
        QTRY_VERIFY(find("shell"));
        QTRY_VERIFY(!find("updateBlockingScreen"));
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/home"));
        // The shell is built afresh: its route list holds only "/home".
        QCOMPARE(observer->routeNames(), QStringList{QStringLiteral("/home")});
        QTRY_VERIFY(find("updateSoftBanner")->isVisible());
        // The offered build and the service's announcements reach the inbox.
        QTRY_COMPARE(inbox->items().size(), 3);
        QCOMPARE(inbox->items().first().id, QStringLiteral("soft:1.2.0:40"));
    }

    // An offered update lies over the program as a banner, in the interface language, until
    // "Later"; the same build again stays hidden, another build shows again.
    void softUpdateBannerAndLater() {
        // The locale is set before load, so the banner's texts come out in Turkish.
        f->settings->setLocaleName(QStringLiteral("tr"));
        load(420, 860);
        // The offer goes straight to the controller, without a check against the service.
        updates->apply({UpdateRequirement::soft, release(40)});
        QTRY_VERIFY(find("updateSoftBanner")->isVisible());
        QVERIFY(find("shell")->isVisible());
        QCOMPARE(find("updateBannerTitle")->property("text").toString(),
                 QStringLiteral("Güncelleme mevcut · 1.2.0+40"));
        QCOMPARE(find("updateBannerBody")->property("text").toString(),
                 QStringLiteral("Daha hızlı botlar."));
        click(find("updateLaterButton"));
        QTRY_VERIFY(!find("updateSoftBanner")->isVisible());
        // Build 40 was put off with "Later", so offering it again shows nothing, and the check
        // runs at once.
        updates->apply({UpdateRequirement::soft, release(40)});
        QVERIFY(!find("updateSoftBanner")->isVisible());
        ReleaseInfo plain = release(41);
        // With no notes in either language, the banner body falls back to a general text.
        plain.notesEn.clear();
        plain.notesTr.clear();
        updates->apply({UpdateRequirement::soft, plain});
        QTRY_VERIFY(find("updateSoftBanner")->isVisible());
        QCOMPARE(find("updateBannerBody")->property("text").toString(),
                 QStringLiteral("Brevane uygulamasının daha yeni bir sürümü hazır."));
        // The banner button starts the apply, and "Later" is disabled while it runs.
        click(find("updateBannerButton"));
        QTRY_COMPARE(applier->calls, 1);
        QTRY_VERIFY(find("updateProgressBar")->isVisible());
        QVERIFY(!find("updateLaterButton")->isEnabled());
    }

    // The bell counts the unread items; opening one marks it read and shows it in full;
    // "Mark all read" clears the count and goes away.
    void bellAndInbox() {
        load(1280, 800);
        updates->apply({UpdateRequirement::soft, release(40)});
        QTRY_COMPARE(inbox->items().size(), 3);
        QQuickItem* badge = find("notificationBadge");
        QTRY_VERIFY(badge->isVisible());
        // The badge's first child item carries the count text.
        QCOMPARE(badge->findChild<QQuickItem*>()->property("text").toString(), QStringLiteral("3"));
        click(find("notificationBell"));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("Spring cup this Saturday")));
        // The update item is listed above the announcements.
        QVERIFY(shownTexts().indexOf(QStringLiteral("Update available · 1.2.0")) <
                shownTexts().indexOf(QStringLiteral("Spring cup this Saturday")));
        QObject* panelState = find("notificationBell")->property("panelState").value<QObject*>();
        // The item is opened through the panel state's open method rather than by clicking a row.
        QMetaObject::invokeMethod(panelState, "open", Q_ARG(QString, "ann:cup"));
        QTRY_COMPARE(inbox->unreadCount(), 2);
        QTRY_VERIFY(findObject("inboxItemDialog")->property("opened").toBool());
        QVERIFY(shownTexts().contains(
            QStringLiteral("Blitz arena from 18:00. Top three get a badge.")));
        QMetaObject::invokeMethod(findObject("inboxItemDialog"), "close");
        QTRY_VERIFY(!findObject("inboxItemDialog")->property("visible").toBool());
        click(find("markAllRead"));
        QTRY_COMPARE(inbox->unreadCount(), 0);
        // The "Mark all read" button disappears once nothing is unread, and the badge is hidden.
        QTRY_VERIFY(!find("markAllRead")->isVisible());
        QVERIFY(!badge->isVisible());
    }

    // F5 reloads the screen on top, as pulling it down does.
    void refreshKeyReloads_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("state");
        QTest::newRow("history") << "/history"
                                 << "historyState";
        QTest::newRow("profile") << "/profile"
                                 << "profileState";
        QTest::newRow("leaderboard") << "/leaderboard"
                                     << "leaderboardState";
    }
    void refreshKeyReloads() {
        QFETCH(QString, route);
        QFETCH(QString, state);
        // Signing in first gives each screen a session, so its load actually runs.
        f->signInAsGuest(newGuest(m_server));
        load(900, 700);
        go(route);
        QObject* screenState = findObject(qPrintable(state));
        QVERIFY(screenState);
        QTRY_VERIFY_WITH_TIMEOUT(!screenState->property("loading").toBool(), 10000);
        QTest::keyClick(window, Qt::Key_F5);
        // F5 sets loading synchronously, so it is checked without waiting.
        QVERIFY(screenState->property("loading").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!screenState->property("loading").toBool(), 10000);
    }

    // Pictures of history, leaderboard, profile, the inbox and the update banner and screen at
    // the three sizes, in two dark and two light styles, both languages.
    void screenshots_data() { viewtest::addPictureRows(); }
    void screenshots() {
        QFETCH(QString, style);
        QFETCH(QString, mode);
        QFETCH(QString, locale);
        QFETCH(int, width);
        QFETCH(int, height);
        // The player has 30 wins plus three rated rivals, and one queued game, so history,
        // leaderboard and profile all have content to show.
        const Session me = newGuest(m_server);
        seedBlitz(m_server, me, 30, 1.0);
        for (int i = 0; i < 3; ++i)
            seedBlitz(m_server, newGuest(m_server), 30, i % 2 ? 0.5 : 0.0);
        f->signInAsGuest(me);
        f->queueFoolsMate();
        f->settings->setAppThemeStyleName(style);
        f->settings->setThemeModeName(mode);
        f->settings->setLocaleName(locale);
        // For example "style-mode-locale-1280x800", with the row's values in place of the first
        // three parts.
        const QString tag =
            QStringLiteral("%1-%2-%3-%4x%5").arg(style, mode, locale).arg(width).arg(height);

        load(width, height);
        go(QStringLiteral("/history"));
        QTRY_VERIFY_WITH_TIMEOUT(!findObject("historyState")->property("loading").toBool(), 10000);
        QCOMPARE(findObject("historyState")->property("games").toList().size(), 1);
        shoot(QStringLiteral("history-") + tag);

        go(QStringLiteral("/leaderboard"));
        QTRY_VERIFY_WITH_TIMEOUT(!findObject("leaderboardState")->property("loading").toBool(),
                                 10000);
        QVERIFY(!find("leaderboardPlayerLine")->property("text").toString().isEmpty());
        shoot(QStringLiteral("leaderboard-") + tag);

        go(QStringLiteral("/profile"));
        QTRY_VERIFY_WITH_TIMEOUT(!findObject("profileState")->property("loading").toBool(), 10000);
        shoot(QStringLiteral("profile-") + tag);

        go(QStringLiteral("/home"));
        // Back on the home screen, a soft offer brings up the banner and adds the update to the
        // two announcements in the inbox.
        updates->apply({UpdateRequirement::soft, release(40)});
        QTRY_COMPARE(inbox->items().size(), 3);
        QTRY_VERIFY(find("updateSoftBanner")->isVisible());
        shoot(QStringLiteral("banner-") + tag);
        click(find("notificationBell"));
        QTRY_VERIFY(findObject("inboxPanel")->property("opened").toBool());
        shoot(QStringLiteral("inbox-") + tag);
        QObject* panelState = find("notificationBell")->property("panelState").value<QObject*>();
        QMetaObject::invokeMethod(panelState, "open", Q_ARG(QString, "soft:1.2.0:40"));
        QTRY_VERIFY(findObject("inboxItemDialog")->property("opened").toBool());
        shoot(QStringLiteral("inbox-item-") + tag);
        QMetaObject::invokeMethod(findObject("inboxItemDialog"), "close");
        QTRY_VERIFY(!findObject("inboxItemDialog")->property("visible").toBool());
        QMetaObject::invokeMethod(findObject("inboxPanel"), "close");
        QTRY_VERIFY(!findObject("inboxPanel")->property("visible").toBool());

        // A hard requirement brings up the blocking screen, which starts the held download; the
        // picture shows it at 0.4.
        updates->apply({UpdateRequirement::hard, release(40)});
        QTRY_VERIFY(find("updateBlockingScreen"));
        QTRY_COMPARE(applier->calls, 1);
        shoot(QStringLiteral("blocking-") + tag);
    }

    // A game of the history opens on the review board: the last position first, then the keys
    // step through the moves. Pictures at three sizes, two styles, both languages.
    void historyGameOnTheReviewBoard_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Two style and locale pairs times three sizes gives six rows.
        for (const auto& [style, locale] :
             {std::pair{"brevane", "en"}, std::pair{"midnightPro", "tr"}})
            for (const auto& [w, h] :
                 {std::pair{1280, 800}, std::pair{900, 700}, std::pair{420, 860}})
                QTest::addRow("%s-%s-%dx%d", style, locale, w, h)
                    << QString::fromLatin1(style) << QString::fromLatin1(locale) << w << h;
    }
    void historyGameOnTheReviewBoard() {
        QFETCH(QString, style);
        QFETCH(QString, locale);
        QFETCH(int, width);
        QFETCH(int, height);
        f->signInAsGuest(newGuest(m_server));
        f->queueFoolsMate();
        f->settings->setAppThemeStyleName(style);
        f->settings->setLocaleName(locale);
        load(width, height);
        go(QStringLiteral("/history"));
        QTRY_VERIFY_WITH_TIMEOUT(!findObject("historyState")->property("loading").toBool(), 10000);
        // The rows are made by a repeater: they are found in the item tree.
        std::function<QQuickItem*(QQuickItem*)> firstRow = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("gameRow0")) return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = firstRow(child)) return found;
            return nullptr;
        };
        QTRY_VERIFY(firstRow(window->contentItem())); // in place at once: motion is held still
        click(firstRow(window->contentItem()));
        QTRY_VERIFY(findObject("reviewState"));
        QObject* review = findObject("reviewState");
        QTRY_VERIFY_WITH_TIMEOUT(review->property("loaded").toBool(), 10000);
        // Fool's mate has four plies and the board opens on the last. Left twice gives 2, Home
        // gives 0, and End followed by Left gives 3.
        QCOMPARE(review->property("shownPly").toInt(), 4);
        QTRY_VERIFY(find("reviewMoves")->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Left);
        QTest::keyClick(window, Qt::Key_Left);
        QCOMPARE(review->property("shownPly").toInt(), 2);
        QTest::keyClick(window, Qt::Key_Home);
        QCOMPARE(review->property("shownPly").toInt(), 0);
        QTest::keyClick(window, Qt::Key_End);
        QTest::keyClick(window, Qt::Key_Left);
        QCOMPARE(review->property("shownPly").toInt(), 3);
        shoot(QStringLiteral("review-%1-%2-%3x%4").arg(style, locale).arg(width).arg(height));
        click(find("reviewBack"));
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/history"));
    }

    // The hundred rows of the leaderboard are made as they scroll into view: a window's worth
    // (and a little more) after loading, and the hundredth once the list is scrolled to its end.
    void leaderboardMakesRowsAsTheyScrollIn() {
        // A hundred seeded players fill the top 100 regardless of what other tests added.
        seedBlitzPlayers(m_server, 100);
        f->signInAsGuest(newGuest(m_server));
        load(1280, 800);
        go(QStringLiteral("/leaderboard"));
        QObject* state = findObject("leaderboardState");
        QTRY_VERIFY_WITH_TIMEOUT(!state->property("loading").toBool(), 10000);
        QMetaObject::invokeMethod(state, "setLimit", Q_ARG(int, 100));
        QTRY_VERIFY_WITH_TIMEOUT(!state->property("loading").toBool(), 10000);
        const QVariantList entries = state->property("entries").toList();
        QCOMPARE(entries.size(), 100);

        auto* list = find("leaderboardRows");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 100);
        auto* content = list->property("contentItem").value<QQuickItem*>();
        // Maps the row number taken from "leaderboardRowN" to the item, looking only at the
        // content item's children, that is, the rows the list has actually created.
        const auto madeRows = [content] {
            QMap<int, QQuickItem*> rows;
            static const QRegularExpression name(QStringLiteral("^leaderboardRow(\\d+)$"));
            for (QQuickItem* item : content->childItems())
                if (const auto match = name.match(item->objectName()); match.hasMatch())
                    rows.insert(match.captured(1).toInt(), item);
            return rows;
        };
        QTRY_VERIFY(madeRows().contains(0));
        // Fewer than 40 rows created out of 100 shows that rows are made only as they come into
        // view.
        QVERIFY2(madeRows().size() < 40, qPrintable(QString::number(madeRows().size())));
        shoot(QStringLiteral("leaderboard-top100-1280x800"));

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(madeRows().contains(99));
        QQuickItem* last = madeRows().value(99);
        // Row 99's rectangle in list coordinates must lie entirely within the list's height, so
        // the row is fully in view.
        const QRectF shown = last->mapRectToItem(list, QRectF(0, 0, last->width(), last->height()));
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= list->height(),
                 qPrintable(QStringLiteral("row at %1..%2 of %3")
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(list->height())));
        // The last row created shows the title of the last entry.
        QCOMPARE(last->property("title").toString(),
                 entries.last().toMap().value(QStringLiteral("title")).toString());
        // After the scroll the earlier rows are released again, so fewer than 40 remain.
        QTRY_VERIFY2(madeRows().size() < 40, qPrintable(QString::number(madeRows().size())));
        shoot(QStringLiteral("leaderboard-top100-end-1280x800"));
    }
};

QTEST_MAIN(ResultViewsTest)
#include "result_views_test.moc"
