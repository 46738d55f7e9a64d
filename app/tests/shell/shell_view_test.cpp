/*
 * Loads the real AppShell inside an ApplicationWindow from inline QML, hands it the fixture's
 * session and settings, a route observer and an optional updater, and drives it as a player would:
 * through the navigator's methods, key clicks and property reads. Every test starts in init with a
 * new fixture and observer, and with the theme and localisation singletons bound to the fixture's
 * settings. load then builds a fresh engine and waits for the window to be exposed. cleanup tears
 * things down in reverse, unbinding the singletons before the settings they point at are
 * destroyed, and fails the test if any QML warning was collected. Routes are checked through the
 * observer's current route and its stack of route names.
 */
#include "features/update/update_applier.h"
#include "features/update/update_controller.h"
#include "features/update/version_service.h"
#include "l10n/app_localizations.h"
#include "shell/shell_route_observer.h"
#include "shell_fixture.h"
#include "support/view_pictures.h"
#include "support/wait_for.h"
#include "theme/app_theme_object.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The shell with its screens as the player sees them, offscreen, over the loopback service.
// Pictures go to <build>/app/tests/shell/screenshots for review. Any QML warning fails.
class ShellViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> f;
    // Records the shell's current route and route stack; the QML receives it through the window's
    // observer property.
    std::unique_ptr<ShellRouteObserver> observer;
    // Rebuilt by each load and reset first in cleanup, so the QML items are gone before the C++
    // objects they reference.
    std::unique_ptr<QQmlApplicationEngine> engine;
    // The updater the shell is given, if any.
    std::unique_ptr<UpdateController> updates;
    // Filled by the engine's warnings signal for the whole test and checked in cleanup.
    QList<QQmlError> warnings;
    // The root window of the last load, owned by the engine; it must not be used after the engine
    // is reset.
    QQuickWindow* window = nullptr;

    // Builds a new engine and connects the warning collector before loading, so warnings raised
    // while loading are caught too. The C++ objects are passed as initial properties because the
    // inline window declares them required, and width and height are substituted into the QML text
    // with arg.
    void load(int width, int height, const QString& route = QStringLiteral("/home")) {
        engine = std::make_unique<QQmlApplicationEngine>();
        connect(engine.get(), &QQmlEngine::warnings, this,
                [this](const QList<QQmlError>& list) { warnings += list; });
        // Makes the Brevane module's QML types available from the resource system.
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Registers the engine with the localisation singleton, so this engine's texts follow the
        // chosen language.
        AppLocalizations::instance()->addEngine(engine.get());
        engine->setInitialProperties({{"observer", QVariant::fromValue(observer.get())},
                                      {"session", QVariant::fromValue(f->session.get())},
                                      {"settings", QVariant::fromValue(f->settings.get())},
                                      {"initialRoute", route},
                                      {"updates", QVariant::fromValue(updates.get())}});
        engine->loadData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Brevane
            ApplicationWindow {
                id: window
                required property ShellRouteObserver observer
                required property AccountSession session
                required property AppSettings settings
                required property string initialRoute
                required property UpdateController updates
                width: %1; height: %2; visible: true
                color: Theme.colors.surface
                AppShell {
                    objectName: "shell"
                    anchors.fill: parent
                    observer: window.observer
                    session: window.session
                    settings: window.settings
                    initialRoute: window.initialRoute
                    updates: window.updates
                }
            })")
                             .arg(width)
                             .arg(height)
                             .toUtf8());
        // Exactly one root object means the QML compiled and the window was created.
        QCOMPARE(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // The navigator is found by object name; go, openPage and closePage are called on it by name
    // through the meta-object system.
    QObject* navigator() { return window->findChild<QObject*>("navigator"); }
    QQuickItem* find(const char* name) { return window->findChild<QQuickItem*>(name); }

    // Waits until the observer reports the route, so callers can read the stack straight after.
    void go(const QString& route) {
        QMetaObject::invokeMethod(navigator(), "go", Q_ARG(QVariant, route));
        QTRY_COMPARE(observer->currentRoute(), route);
    }

    QStringList shownTexts() { return viewtest::shownTexts(window); }

    void shoot(const QString& name) { viewtest::shoot(window, name); }

private slots:
    void initTestCase() { viewtest::holdStill(); }
    void init() {
        f = std::make_unique<ShellFixture>();
        observer = std::make_unique<ShellRouteObserver>();
        warnings.clear();
        // The localisation singleton outlives each test, so English is set again before binding.
        // Each test then starts in the same language whatever the previous one chose.
        AppLocalizations::instance()->setSettingsLocale(QStringLiteral("en"));
        AppThemeObject::instance()->bindSettings(f->settings.get());
        AppLocalizations::instance()->bindSettings(f->settings.get());
    }
    // Teardown runs in reverse of setup: the engine and its QML first, then the updater the QML
    // referenced.
    void cleanup() {
        engine.reset();
        updates.reset();
        // The singletons outlive the fixture, so they are unbound before the settings object they
        // point at is destroyed.
        AppThemeObject::instance()->bindSettings(nullptr);
        AppLocalizations::instance()->bindSettings(nullptr);
        observer.reset();
        f.reset();
        // Reports the first collected warning as the failure message.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
    }

    // Rail from 900 pixels, bar below, with the route stack unchanged by the resize.
    void railAndBar() {
        load(1280, 800);
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/home"));
        go(QStringLiteral("/settings"));
        const QStringList stack = observer->routeNames();
        // The resize crosses the threshold one pixel on each side, from 899 to 900.
        window->resize(899, 700);
        QTRY_VERIFY(find("bottomBar")->isVisible());
        QVERIFY(!find("navRail")->isVisible());
        window->resize(900, 700);
        QTRY_VERIFY(find("navRail")->isVisible());
        QVERIFY(!find("bottomBar")->isVisible());
        QCOMPARE(observer->routeNames(), stack);
        QCOMPARE(stack, (QStringList{"/home", "/settings"}));
        // Going to another destination replaces what is above home instead of pushing, so settings
        // is gone from the stack.
        go(QStringLiteral("/game"));
        QCOMPARE(observer->routeNames(), (QStringList{"/home", "/game"}));
        // Going home pops back to home alone.
        go(QStringLiteral("/home"));
        QCOMPARE(observer->routeNames(), (QStringList{"/home"}));
    }

    // The game screen's way back: the navigator pops what is above home.
    void gameLeavesForHome() {
        load(1280, 800);
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/home"));
        go(QStringLiteral("/game"));
        QQuickItem* game = nullptr;
        // The game screen appears only after the route change is handled, so its lookup is
        // retried. The assignment inside QTRY_VERIFY keeps the pointer that was found.
        QTRY_VERIFY((game = find("gameScreen")) != nullptr);
        QVERIFY(QMetaObject::invokeMethod(game, "leave"));
        QTRY_COMPARE(observer->routeNames(), (QStringList{"/home"}));
    }

    // A release the game screen hears announced reaches the updater, which checks again.
    void gameScreenPassesAnnouncedReleasesOn() {
        // A shared counter keeps a valid target inside the copy of the lambda that the controller
        // holds.
        const auto checks = std::make_shared<int>(0);
        // The factory makes a VersionService for the fake service and counts each call, so the
        // counter tells how many checks ran.
        updates = std::make_unique<UpdateController>(
            defaultUpdateApplier(), nullptr, [checks, base = f->service.base()] {
                ++*checks;
                return std::make_shared<VersionService>(base);
            });
        load(1280, 800);
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/home"));
        go(QStringLiteral("/game"));
        QQuickItem* game = nullptr;
        QTRY_VERIFY((game = find("gameScreen")) != nullptr);
        // The announcement is invoked on the screen directly with an empty version string, and
        // exactly one check must follow.
        QVERIFY(QMetaObject::invokeMethod(game, "releaseAnnounced", Q_ARG(QString, QString())));
        QTRY_COMPARE(*checks, 1);
    }

    // The name a screen reader gives the item that has the keyboard focus.
    QString focusedName() {
        // No focused item, or one without an accessible interface, gives an empty name; the
        // keyboard tests treat that as an unnamed stop.
        QQuickItem* item = window->activeFocusItem();
        QAccessibleInterface* accessible =
            item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }

    // Tab moves through the rail and the home screen's controls, each named, and round again;
    // Return on a destination opens it.
    void keyboardReachesEveryDestination() {
        load(1280, 800);
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/home"));
        QStringList visited;
        QList<QQuickItem*> items;
        // Tabs until the first focused item comes round a second time, which means the order
        // wrapped. The cap of 80 presses ends the loop if focus never returns to that item.
        for (int i = 0; i < 80 && (items.isEmpty() || items.count(items.first()) < 2); ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            items.append(window->activeFocusItem());
            visited.append(focusedName());
        }
        // Any empty name means a stop without an accessible name; the joined list of names becomes
        // the failure message.
        QVERIFY2(!visited.contains(QString()), qPrintable(visited.join(", ")));
        for (const char* name :
             {"Home", "Play", "Analysis board", "Learn", "Leaderboard", "History", "Profile",
              "Settings", "Website", "Notifications", "Learn chess"})
            QVERIFY2(visited.contains(QLatin1String(name)), name);
        QCOMPARE(items.count(items.first()), 2); // the order comes round again

        // These loops have no cap and rely on the cycle seen above containing Settings, and then
        // Leaderboard on the new screen.
        while (focusedName() != QStringLiteral("Settings"))
            QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/settings"));
        while (focusedName() != QStringLiteral("Leaderboard"))
            QTest::keyClick(window, Qt::Key_Tab);
        // Space activates a destination just as Return does.
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/leaderboard"));
    }

    // Moves the keyboard focus forward until the item a screen reader names `name` has it.
    bool tabTo(const QString& name) {
        // Gives up after 120 presses and returns false if the name never takes focus, so callers
        // wrap it in QVERIFY.
        for (int i = 0; i < 120 && focusedName() != name; ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        return focusedName() == name;
    }

    // Types `text` into the focused field, key by key.
    void type(const char* text) {
        // Sends one key click per byte of the C string until its terminating zero.
        for (const char* key = text; *key; ++key)
            QTest::keyClick(window, *key);
    }

    // Whether the focused item can be seen whole: inside the window and inside every clipping
    // area (a scrolled page) around it.
    bool focusInView() {
        QQuickItem* item = window->activeFocusItem();
        if (!item) return false;
        // Both rectangles are compared in scene coordinates. Each clipping ancestor narrows the
        // visible area by intersection: for example, an 800-pixel-high window and a page clipped
        // to y 100 to 700 leave 100 to 700.
        const QRectF box = item->mapRectToScene(item->boundingRect());
        QRectF view(0, 0, window->width(), window->height());
        for (QQuickItem* clip = item->parentItem(); clip; clip = clip->parentItem())
            if (clip->clip()) view &= clip->mapRectToScene(clip->boundingRect());
        // Half a pixel of slack on each side absorbs fractional positions from scrolling.
        return view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box);
    }

    // The settings by keyboard alone, wide (categories as tabs) and narrow (one long page):
    // every stop is named and scrolled into view, and a choice made with Return is stored.
    void keyboardThroughSettings_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide") << 1280 << 800;
        QTest::newRow("narrow") << 420 << 860;
    }
    void keyboardThroughSettings() {
        QFETCH(int, width);
        QFETCH(int, height);
        load(width, height, QStringLiteral("/settings"));
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/settings"));
        auto* layout = find("settingsLayout");
        // sideList is true in the wide layout, where the categories are tabs. Appearance, at index
        // 1, must be opened first so that its controls join the tab order.
        if (layout->property("sideList").toBool()) {
            QVERIFY(tabTo(QStringLiteral("Appearance")));
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(layout->property("selectedIndex").toInt(), 1);
        }
        QList<QQuickItem*> items;
        QStringList hidden;
        // Tabs until the order wraps, capped at 200 presses, and records every stop that is not
        // fully in view.
        for (int i = 0; i < 200 && (items.isEmpty() || items.count(items.first()) < 2); ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            items.append(window->activeFocusItem());
            // An unnamed stop fails with its item's class name as the message.
            QVERIFY2(!focusedName().isEmpty(),
                     window->activeFocusItem()->metaObject()->className());
            if (!focusInView()) hidden.append(focusedName());
        }
        QCOMPARE(items.count(items.first()), 2);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));

        // Tabbing continues from where the loop left focus. Return on Light stores theme_mode as
        // "light" at once, with no further step.
        QVERIFY(tabTo(QStringLiteral("Light")));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(f->store.values.value("theme_mode"), QStringLiteral("light"));
        // The chosen control is still fully visible after the change.
        QVERIFY(focusInView());
    }

    // Sign-in from the settings by keyboard alone: the form opens on the email field, Return
    // moves on to the password, the eye button shows it, and the submit signs in and closes.
    void keyboardSignsIn() {
        // Starts as a guest, so the settings card offers Sign in.
        waitForTask(f->account->adoptGuestSession(FakeGameService::jwtFor("g1", true, 900)));
        load(420, 860, QStringLiteral("/settings"));
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/settings"));
        QVERIFY(tabTo(QStringLiteral("Sign in")));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(find("loginScreen"));
        // Opening the form puts the focus on the email field.
        QTRY_COMPARE(focusedName(), QStringLiteral("Email"));

        type(FakeGameService::kGoodEmail);
        QTest::keyClick(window, Qt::Key_Return);
        // Return in the email field moves the focus on instead of submitting.
        QCOMPARE(focusedName(), QStringLiteral("Password"));
        type(FakeGameService::kGoodPassword);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Show password"));
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(find("loginPassword")->property("echoMode").toInt(), 0); // TextInput.Normal
        // The toggle's accessible name changes with its state.
        QCOMPARE(focusedName(), QStringLiteral("Hide password"));
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Sign in"));
        QVERIFY(focusInView());
        QTest::keyClick(window, Qt::Key_Return);
        // The mode is read as a QObject property, the way QML sees it, and is polled until the
        // login answer has arrived.
        QTRY_COMPARE(f->session->property("mode").toString(), QStringLiteral("registered"));
        QTRY_VERIFY(!find("loginScreen"));
        // The form closes back onto settings, and the route stays the same.
        QCOMPARE(observer->currentRoute(), QStringLiteral("/settings"));
        // The registered account card offers Log out.
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("Log out")));
    }

    // Settings controls store and apply at once: style, theme, language, pieces.
    void settingsApplyAtOnce() {
        load(1280, 800, QStringLiteral("/settings"));
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/settings"));
        auto* layout = find("settingsLayout");
        QVERIFY(layout);
        // The tab is selected through the property rather than the keyboard; index 1 holds the
        // language and theme choices.
        layout->setProperty("selectedIndex", 1);
        QTRY_VERIFY(find("languageChoice"));
        // Invokes chosen on the control as a player's pick would.
        QMetaObject::invokeMethod(find("languageChoice"), "chosen", Q_ARG(QString, "tr"));
        // The setting changes synchronously, while the localisation singleton and the shown texts
        // follow through the event loop, hence the QTRY checks.
        QCOMPARE(f->settings->localeName(), QStringLiteral("tr"));
        QTRY_COMPARE(AppLocalizations::instance()->localeName(), QStringLiteral("tr"));
        // The shell's labels have switched to their Turkish texts.
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("Ayarlar")));
        QVERIFY(shownTexts().contains(QStringLiteral("Ana sayfa")));
        QCOMPARE(f->store.values.value("locale"), QStringLiteral("tr"));

        QMetaObject::invokeMethod(find("themeChoice"), "chosen", Q_ARG(QString, "light"));
        QCOMPARE(f->store.values.value("theme_mode"), QStringLiteral("light"));
        QVERIFY(!AppThemeObject::instance()->dark());

        // Index 2 holds the piece choice and the board style card.
        layout->setProperty("selectedIndex", 2);
        QTRY_VERIFY(find("pieceChoice"));
        // The board style card is hidden at first and appears once the app style is set to
        // classic.
        QVERIFY(!find("boardStyleCard")->isVisible());
        f->settings->setAppThemeStyleName(QStringLiteral("classic"));
        QTRY_VERIFY(find("boardStyleCard")->isVisible());
        QMetaObject::invokeMethod(find("pieceChoice"), "chosen", Q_ARG(QString, "classic"));
        QCOMPARE(AppThemeObject::instance()->pieceStyle(), QStringLiteral("classic"));
        QCOMPARE(f->store.values.value("piece_style"), QStringLiteral("classic"));
    }

    // Pictures of home, sign-in, registration and settings at the three sizes, in two dark and two
    // light styles, both languages.
    void screenshots_data() { viewtest::addPictureRows(); }
    // One row for each style, mode, locale and size from the shared picture rows; the tag built
    // below names every picture file of the row.
    void screenshots() {
        QFETCH(QString, style);
        QFETCH(QString, mode);
        QFETCH(QString, locale);
        QFETCH(int, width);
        QFETCH(int, height);
        // A guest session with one blitz rating gives the home pill something to show.
        waitForTask(f->account->adoptGuestSession(FakeGameService::jwtFor("g1", true, 900)));
        f->ratings = {ShellFixture::rating("blitz", 1512.4, 37)};
        f->settings->setAppThemeStyleName(style);
        f->settings->setThemeModeName(mode);
        f->settings->setLocaleName(locale);
        const QString tag =
            QStringLiteral("%1-%2-%3-%4x%5").arg(style, mode, locale).arg(width).arg(height);

        load(width, height);
        QTRY_COMPARE(observer->currentRoute(), QStringLiteral("/home"));
        // 1512.4 rounds to 1512. Waiting for this text makes sure the picture is taken after the
        // rating arrived.
        QTRY_COMPARE(find("ratingText")->property("text").toString(), QStringLiteral("1512 · #37"));
        shoot(QStringLiteral("home-") + tag);

        go(QStringLiteral("/settings"));
        shoot(QStringLiteral("settings-") + tag);
        // The sound switches, the first with the keyboard focus on it.
        auto* layout = find("settingsLayout");
        // In the wide layout, the sound switches sit in category 3; in the narrow layout they are
        // on the one long page.
        if (layout->property("sideList").toBool()) layout->setProperty("selectedIndex", 3);
        // Sound is turned off before the picture of the switches is taken.
        f->settings->setSoundEnabled(false);
        // The switch is found by its accessible name, which is translated.
        const QString moveSounds = locale == QLatin1String("tr")
                                       ? QString::fromUtf8("Hamle sesleri")
                                       : QStringLiteral("Move sounds");
        QVERIFY(tabTo(moveSounds));
        shoot(QStringLiteral("settings-sound-") + tag);

        // Each form is made from a component created on the spot and opened as a page over
        // settings, with the session and navigator as properties. openPage returns the page item,
        // which closePage then takes with false to close it again.
        for (const char* page : {"LoginScreen", "RegisterScreen"}) {
            QQmlComponent component(engine.get());
            component.setData(QStringLiteral("import Brevane\n%1 {}").arg(page).toUtf8(), {});
            QVariant pageItem;
            const QVariantMap properties{{"session", QVariant::fromValue(f->session.get())},
                                         {"navigator", QVariant::fromValue(navigator())}};
            QMetaObject::invokeMethod(navigator(), "openPage", Q_RETURN_ARG(QVariant, pageItem),
                                      Q_ARG(QVariant, QVariant::fromValue(&component)),
                                      Q_ARG(QVariant, properties), Q_ARG(QVariant, QVariant()));
            QCOMPARE(observer->currentRoute(), QStringLiteral("/settings"));
            shoot(QString::fromLatin1(page).toLower() + QLatin1Char('-') + tag);
            QMetaObject::invokeMethod(navigator(), "closePage", Q_ARG(QVariant, pageItem),
                                      Q_ARG(QVariant, false));
        }
    }
};

QTEST_MAIN(ShellViewTest)
#include "shell_view_test.moc"
