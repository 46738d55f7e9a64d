import QtQuick
import QtQuick.Controls
import Brevane

// The root view: the main window, a plain progress page while start-up runs, then the navigator.
ApplicationWindow {
    id: window
    title: "Brevane"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true

    readonly property bool dark: BrevaneApp.darkMode

    color: dark ? "#121316" : "#fbf8fd"
    Behavior on color {
        ColorAnimation { duration: 200; easing.type: Easing.Linear }
    }

    palette {
        window: window.color
        windowText: dark ? "#e3e2e6" : "#1b1b1f"
        base: dark ? "#1b1b1f" : "#ffffff"
        text: dark ? "#e3e2e6" : "#1b1b1f"
        button: dark ? "#2a2a2e" : "#e7e8ee"
        buttonText: dark ? "#e3e2e6" : "#1b1b1f"
        highlight: dark ? "#aac7ff" : "#3a5ba9"
        highlightedText: dark ? "#0a305f" : "#ffffff"
        placeholderText: dark ? "#8e9099" : "#74777f"
        mid: dark ? "#44474e" : "#c4c6d0"
        dark: window.dark ? "#aac7ff" : "#3a5ba9"
    }

    Page {
        objectName: "startupProgress"
        anchors.fill: parent
        visible: !BrevaneApp.ready
        background: null

        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    // The navigator exists only once start-up has finished, so its first route is built then.
    Loader {
        anchors.fill: parent
        active: BrevaneApp.ready
        sourceComponent: StackView {
            id: navigator
            objectName: "navigator"

            readonly property string currentRoute: currentItem ? currentItem.routeName : ""

            function route(name) {
                switch (name) {
                case "/": return splashRoute
                case "/home": return homeRoute
                }
                return homeRoute
            }

            initialItem: route("/")

            Component {
                id: splashRoute
                SplashScreen {
                    readonly property string routeName: "/"
                    startup: BrevaneApp.startup
                    onForwardToHome: navigator.replace(navigator.route("/home"))
                }
            }

            Component {
                id: homeRoute
                HomeScreen {
                    readonly property string routeName: "/home"
                }
            }
        }
    }
}
