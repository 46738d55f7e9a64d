/*
 * Tests the routing helpers as plain functions: the initial stack for a start name, how
 * canonicalRoute treats names, what planGo decides for a navigation, the widths where the rail and
 * the larger padding begin, bar selection, and site addresses per language. It then walks
 * ShellRouteObserver through push, replace, remove and pop. No app or service is started, and each
 * slot builds its own objects.
 */
#include "shell/app_routes.h"
#include "shell/shell_route_observer.h"

#include <QSignalSpy>
#include <QTest>

// The route table, the shell's push rules and the current-route mirror.
class ShellRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void initialStack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("stack");
        // Names without a leading slash are accepted. Known pages get home below them, and an
        // unknown name falls back to home alone.
        QTest::newRow("empty is the splash") << "" << QStringList{"/"};
        QTest::newRow("splash") << "/" << QStringList{"/"};
        QTest::newRow("home") << "/home" << QStringList{"/home"};
        QTest::newRow("no leading slash") << "settings" << QStringList{"/home", "/settings"};
        QTest::newRow("game") << "/game" << QStringList{"/home", "/game"};
        QTest::newRow("history") << "/history" << QStringList{"/home", "/history"};
        QTest::newRow("analysis") << "/analysis" << QStringList{"/home", "/analysis"};
        QTest::newRow("unknown") << "/unknown" << QStringList{"/home"};
    }
    void initialStack() {
        QFETCH(QString, name);
        QFETCH(QStringList, stack);
        QCOMPARE(routes::initialRouteStackFor(name), stack);
    }

    // canonicalRoute is exact and case-sensitive: a different case or a missing slash gives home.
    // initialRouteStackFor, by contrast, accepts "settings" without its slash.
    void unknownNamesBuildHome() {
        QCOMPARE(routes::canonicalRoute("/profile"), QStringLiteral("/profile"));
        QCOMPARE(routes::canonicalRoute("/Profile"), QStringLiteral("/home"));
        QCOMPARE(routes::canonicalRoute("profile"), QStringLiteral("/home"));
    }

    // Home stays at the bottom; any other destination replaces what is above home.
    void pushRules_data() {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        // stay carries no meaningful index, so pushRules skips the index check for this kind.
        QTest::newRow("same destination again") << QStringList{"/home", "/settings"} << "/settings"
                                                << "/settings" << int(routes::GoPlan::stay) << -1;
        QTest::newRow("home from settings pops back")
            << QStringList{"/home", "/settings"} << "/settings"
            << "/home" << int(routes::GoPlan::popTo) << 0;
        // An unnamed entry above settings does not stop the pop back to home at index 0.
        QTest::newRow("home from a page over settings")
            << QStringList{"/home", "/settings", ""} << "/settings"
            << "/home" << int(routes::GoPlan::popTo) << 0;
        QTest::newRow("settings from game replaces game")
            << QStringList{"/home", "/game"} << "/game"
            << "/settings" << int(routes::GoPlan::pushAbove) << 0;
        QTest::newRow("from home pushes above it")
            << QStringList{"/home"} << "/home"
            << "/leaderboard" << int(routes::GoPlan::pushAbove) << 0;
        // With no home on the stack, the new route goes above index 0.
        QTest::newRow("without home the first route stays")
            << QStringList{"/game", "/settings"} << "/settings"
            << "/profile" << int(routes::GoPlan::pushAbove) << 0;
        // With both a splash and a home on the stack, the plan pushes above the home at index 1.
        QTest::newRow("the topmost home is kept")
            << QStringList{"/", "/home", "/game"} << "/game"
            << "/history" << int(routes::GoPlan::pushAbove) << 1;
    }
    void pushRules() {
        QFETCH(QStringList, stack);
        QFETCH(QString, current);
        QFETCH(QString, route);
        QFETCH(int, kind);
        QFETCH(int, index);
        const routes::GoPlan plan = routes::planGo(stack, current, route);
        QCOMPARE(int(plan.kind), kind);
        if (kind != routes::GoPlan::stay) QCOMPARE(plan.index, index);
    }

    // 900 is the first width that uses the rail; 899 still uses the bar.
    void railFromNineHundred() {
        AppRoutes appRoutes;
        QVERIFY(!appRoutes.useRail(899));
        QVERIFY(appRoutes.useRail(900));
    }

    // The bar has no analysis, history or learn item: on those the first item is marked, without
    // indicator.
    void barSelection_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("indicator");
        QTest::newRow("home") << "/home" << 0 << true;
        QTest::newRow("game") << "/game" << 1 << true;
        QTest::newRow("leaderboard") << "/leaderboard" << 2 << true;
        QTest::newRow("profile") << "/profile" << 3 << true;
        QTest::newRow("settings") << "/settings" << 4 << true;
        QTest::newRow("history") << "/history" << 0 << false;
        QTest::newRow("analysis") << "/analysis" << 0 << false;
        QTest::newRow("none") << "" << 0 << false;
    }
    void barSelection() {
        QFETCH(QString, route);
        QFETCH(int, index);
        QFETCH(bool, indicator);
        AppRoutes appRoutes;
        QCOMPARE(appRoutes.barIndex(route), index);
        QCOMPARE(appRoutes.barIndicatorVisible(route), indicator);
    }

    void siteAddresses_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("learn");
        QTest::addColumn<QString>("uri");
        // Turkish uses the base with no language segment, while English adds /en; learn pages use
        // a different path segment in each language.
        QTest::newRow("learn tr") << "tr" << true << "https://brevane.example/ogren";
        QTest::newRow("learn en") << "en" << true << "https://brevane.example/en/learn";
        QTest::newRow("home tr") << "tr" << false << "https://brevane.example/";
        QTest::newRow("home en") << "en" << false << "https://brevane.example/en";
    }
    void siteAddresses() {
        QFETCH(QString, language);
        QFETCH(bool, learn);
        QFETCH(QString, uri);
        QCOMPARE(routes::siteUri("https://brevane.example/", language, learn), uri);
    }

    // 600 is the first width with the larger padding: 16 and 24 below it, 24 and 32 from 600 up.
    void screenPadding() {
        QCOMPARE(AppTokens::screenPadding(599).value("horizontal").toInt(), 16);
        QCOMPARE(AppTokens::screenPadding(599).value("vertical").toInt(), 24);
        QCOMPARE(AppTokens::screenPadding(600).value("horizontal").toInt(), 24);
        QCOMPARE(AppTokens::screenPadding(600).value("vertical").toInt(), 32);
    }

    // The mirror follows push, pop, remove and replace; unnamed routes keep the named one below.
    void currentRouteMirror() {
        ShellRouteObserver observer;
        QSignalSpy changes(&observer, &ShellRouteObserver::currentRouteChanged);
        QObject splash, home, game, dialog, settings, stray;
        QCOMPARE(observer.currentRoute(), QString());

        observer.didPush(&splash, "/");
        // Replacing the splash leaves only home: the splash's name is dropped along with it.
        observer.didReplace(&splash, &home, "/home");
        QCOMPARE(observer.routeNames(), (QStringList{"/home"}));
        observer.didPush(&game, "/game");
        QCOMPARE(observer.currentRoute(), QStringLiteral("/game"));
        const int before = int(changes.count());

        // An unnamed route leaves currentRoute as it was; the count taken above shows that no
        // signal fires for it.
        observer.didPush(&dialog, "");
        QCOMPARE(observer.currentRoute(), QStringLiteral("/game"));
        QCOMPARE(changes.count(), before); // told only when the value changes
        observer.didPop(&dialog);
        QCOMPARE(changes.count(), before);

        // Removing the top named route falls back to the named route below it.
        observer.didRemove(&game);
        QCOMPARE(observer.currentRoute(), QStringLiteral("/home"));
        // A replace with a null old route appends the new one.
        observer.didReplace(nullptr, &settings, "/settings");
        QCOMPARE(observer.routeNames(), (QStringList{"/home", "/settings"}));
        // Replacing a route that was never pushed also appends the new one.
        observer.didReplace(&stray, &game, "/game");
        QCOMPARE(observer.routeNames(), (QStringList{"/home", "/settings", "/game"}));
        observer.didPop(&game);
        observer.didPop(&settings);
        // Once every route is popped, the current route is empty.
        observer.didPop(&home);
        QCOMPARE(observer.currentRoute(), QString());
        QCOMPARE(observer.routeNames(), QStringList());
    }
};

QTEST_GUILESS_MAIN(ShellRoutesTest)
#include "shell_routes_test.moc"
