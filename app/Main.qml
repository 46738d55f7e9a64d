import QtQuick
import QtQuick.Controls
import Brevane

// The root view: the main window, a plain progress page while start-up runs, then the navigator.
ApplicationWindow {
    id: window
    title: "Brevane"
    minimumWidth: 360
    minimumHeight: 560
    // Shown by the placement, sized to the screen or where it was left.
    visible: false

    WindowPlacement { id: placement }
    Component.onCompleted: placement.show(window)

    readonly property AppSettings settings: BrevaneApp.settings

    // The theme and the language follow the settings: bound to the model, each takes one
    // change of the settings as one update, however many of its values the change touched.
    Binding { target: Theme; property: "settings"; value: window.settings }
    Binding { target: AppLocalizations; property: "settings"; value: window.settings }

    color: Theme.colors.surface
    Behavior on color {
        ColorAnimation { duration: 200; easing.type: Easing.Linear }
    }

    palette {
        window: Theme.colors.surface
        windowText: Theme.colors.onSurface
        base: Theme.colors.surfaceContainerLowest
        text: Theme.colors.onSurface
        button: Theme.colors.surfaceContainerHigh
        buttonText: Theme.colors.onSurface
        highlight: Theme.colors.primary
        highlightedText: Theme.colors.onPrimary
        placeholderText: Theme.colors.onSurfaceVariant
        mid: Theme.colors.outlineVariant
        dark: Theme.colors.primary
    }

    // The update gate holds the whole program; a required update replaces all of it.
    UpdateGate {
        anchors.fill: parent
        controller: BrevaneApp.updates
        content: Component {
            Item {
                id: body
                property Component shellFiles: Qt.createComponent(
                    Qt.resolvedUrl("shell/ProgramShell.qml"), Component.Asynchronous)

                Page {
                    objectName: "startupProgress"
                    anchors.fill: parent
                    visible: programLoader.status !== Loader.Ready
                    background: null

                    BusyIndicator {
                        anchors.centerIn: parent
                        running: parent.visible
                    }
                }

                // The shell and its navigator exist only once start-up has finished, so the
                // first route is built then. Its files are compiled on the loader's thread while
                // start-up waits for the keyring and the service, not before the first frame.
                Loader {
                    id: programLoader
                    anchors.fill: parent
                    active: BrevaneApp.ready && body.shellFiles.status !== Component.Loading
                    sourceComponent: body.shellFiles
                }
            }
        }
    }
}
