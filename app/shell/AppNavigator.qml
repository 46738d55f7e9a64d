import QtQuick
import QtQuick.Controls
import Brevane

// The navigator: builds routes by name, keeps the route observer's mirror up to date, and moves
// between shell destinations with home kept at the bottom.
StackView {
    id: nav

    required property ShellRouteObserver observer
    required property AccountSession session
    required property AppSettings settings
    property NotificationInbox inbox
    // The updater, told of the releases the game screen hears announced.
    property UpdateController updates
    // The route on top, as the route observer mirrors it.
    readonly property string currentRoute: observer.currentRoute
    // Shows a transient message at the bottom of the window.
    property var showMessage: function(text) {}

    // Pages pushed without a route name, with what to call when they close.
    property var pendingClosers: new Map()

    // The screens start-up does not show are compiled when first opened, or in the background
    // once home is up (`prepareRoutes`), so the program's first frame waits for none of them.
    readonly property var routeFiles: ({
        "/game": "../features/game/GameScreen.qml",
        "/settings": "../features/settings/SettingsScreen.qml",
        "/leaderboard": "../features/leaderboard/LeaderboardScreen.qml",
        "/profile": "../features/profile/ProfileScreen.qml",
        "/history": "../features/history/HistoryScreen.qml",
        "/analysis": "../features/analysis/AnalysisScreen.qml"
    })
    property var routeComponents: ({})

    function componentFor(name) {
        if (name === "/")
            return splashRoute
        const file = routeFiles[name]
        if (file === undefined)
            return homeRoute
        let component = routeComponents[name]
        if (!component || component.status !== Component.Ready) {
            component = Qt.createComponent(Qt.resolvedUrl(file))
            routeComponents[name] = component
        }
        return component
    }

    // What a route's screen is given besides its name.
    function propertiesFor(name) {
        switch (name) {
        case "/settings":
        case "/profile":
        case "/history":
            return { settings: nav.settings, session: nav.session, navigator: nav }
        case "/leaderboard":
            return { settings: nav.settings, session: nav.session }
        case "/analysis":
            return { settings: nav.settings, navigator: nav }
        case "/game":
            return { navigator: nav, session: nav.session }
        }
        return {}
    }

    // Compiles the screens not yet opened on the loader's thread, one after another.
    function prepareRoutes() {
        for (const name in routeFiles) {
            if (!routeComponents[name])
                routeComponents[name] = Qt.createComponent(Qt.resolvedUrl(routeFiles[name]),
                                                           Component.Asynchronous)
        }
    }

    function routeNames() { return observer.routeNames() }

    // Builds the initial stack for a start-up route name.
    function start(initialName) {
        const names = AppRoutes.initialStack(initialName)
        for (let i = 0; i < names.length; ++i)
            pushRoute(names[i], StackView.Immediate)
    }

    // `extra` adds to what the route's screen is given (the analysis board's `initialText`).
    function pushRoute(name, operation, extra) {
        const canonical = AppRoutes.canonical(name)
        const properties = Object.assign(propertiesFor(canonical), extra || {})
        properties.routeName = canonical
        const item = nav.push(componentFor(canonical), properties,
                              operation === undefined ? StackView.PushTransition : operation)
        if (item && canonical === "/game")
            item.releaseAnnounced.connect(nav.passReleaseOn)
        return item
    }

    // A release the game screen heard announced goes to the updater.
    function passReleaseOn(platform) {
        if (nav.updates)
            nav.updates.releaseAnnounced(platform)
    }

    // Selecting a shell destination's route.
    function go(route) {
        const plan = AppRoutes.planGo(routeNames(), observer.currentRoute, route)
        if (plan.kind === "stay")
            return null
        if (nav.depth - 1 > plan.index) {
            nav.removing = plan.kind !== "popTo"
            nav.pop(nav.get(plan.index), StackView.Immediate)
            nav.removing = false
        }
        if (plan.kind === "popTo")
            return nav.currentItem
        return pushRoute(route)
    }

    // Opens the analysis board on a PGN or FEN text (the review board's "Analyse"): the board
    // already shown takes it, or a new one opens above the screen it came from, so that going
    // back returns there.
    function openAnalysis(text) {
        if (observer.currentRoute === "/analysis" && nav.currentItem)
            return nav.currentItem.load(text)
        return pushRoute("/analysis", undefined, { initialText: text }) !== null
    }

    // Back to the home route, as going back would: pops (with the pop transition) down to
    // "/home", or to the first route when home is not on the stack.
    function backToHome() {
        const plan = AppRoutes.planGo(routeNames(), observer.currentRoute, "/home")
        if (plan.kind === "popTo")
            nav.pop(nav.get(plan.index))
    }

    // The splash hands over to home.
    function replaceWithHome() {
        const old = nav.currentItem
        const item = nav.replace(homeRoute, { routeName: "/home" }, StackView.ReplaceTransition)
        trackedRoutes[trackedRoutes.indexOf(old)] = item
        observer.didReplace(old, item, "/home")
        Qt.callLater(prepareRoutes)
    }

    // The whole stack becomes the single home route.
    function resetToHome() {
        nav.removing = true
        nav.clear(StackView.Immediate)
        nav.removing = false
        pushRoute("/home", StackView.Immediate)
    }

    // Pushes an unnamed page (sign-in, registration); `onClosed(result)` runs when it closes with
    // closePage(page, result), or with false when the player goes back.
    function openPage(component, properties, onClosed) {
        const item = nav.push(component, properties)
        nav.pendingClosers.set(item, onClosed)
        return item
    }

    function closePage(page, result) {
        if (nav.currentItem !== page)
            return
        const onClosed = nav.pendingClosers.get(page)
        nav.pendingClosers.delete(page)
        nav.pop()
        if (onClosed)
            onClosed(result === true)
    }

    // Every change of the stack, also by screens that push or pop themselves, reaches the
    // observer: routes gone from the stack are popped, new ones pushed with their names.
    property var trackedRoutes: []
    // Set while the navigator takes routes away on its way to another one (a destination that
    // replaces the one above home, a reset to home): those routes are removed, not popped, so
    // the screen shown for a moment in between is not reported as shown.
    property bool removing: false
    onDepthChanged: {
        const live = []
        for (let i = 0; i < nav.depth; ++i)
            live.push(nav.get(i, StackView.DontLoad))
        for (let i = trackedRoutes.length - 1; i >= 0; --i) {
            if (live.indexOf(trackedRoutes[i]) >= 0)
                continue
            if (nav.removing)
                observer.didRemove(trackedRoutes[i])
            else
                observer.didPop(trackedRoutes[i])
        }
        const kept = trackedRoutes.filter(item => live.indexOf(item) >= 0)
        for (const item of live) {
            if (item && kept.indexOf(item) < 0) {
                kept.push(item)
                observer.didPush(item, item.routeName === undefined ? "" : item.routeName)
            }
        }
        trackedRoutes = kept
    }
    // A navigator that goes away (the update gate replaces the whole program) takes its routes
    // out of the mirror, so a fresh navigator starts from an empty one.
    Component.onDestruction: {
        if (!observer)
            return
        for (let i = trackedRoutes.length - 1; i >= 0; --i)
            observer.didRemove(trackedRoutes[i])
    }

    pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: GameMotion.duration(200) } }
    pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: GameMotion.duration(200) } }
    popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: GameMotion.duration(200) } }
    popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: GameMotion.duration(200) } }
    replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: GameMotion.duration(200) } }
    replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: GameMotion.duration(200) } }

    Component {
        id: splashRoute
        SplashScreen {
            property string routeName
            startup: BrevaneApp.startup
            onForwardToHome: nav.replaceWithHome()
        }
    }
    Component {
        id: homeRoute
        HomeScreen {
            property string routeName
            session: nav.session
            navigator: nav
            topBarAction: Component {
                NotificationBellButton { inbox: nav.inbox }
            }
        }
    }
}
