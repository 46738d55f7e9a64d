import QtQuick
import Brevane

// The outermost view: the program as long as the service allows this build, and only the
// blocking update screen once it requires a newer one. The program comes back afresh when a
// later check lifts the requirement.
Item {
    id: gate

    required property UpdateController controller
    // The program shown while no update is required.
    property Component content

    UpdatePanelState {
        id: gateState
        objectName: "updateGateState"
        controller: gate.controller
        blocking: true
    }

    Loader {
        objectName: "updateGateContent"
        anchors.fill: parent
        active: !gateState.shown
        sourceComponent: gate.content
    }

    Loader {
        anchors.fill: parent
        active: gateState.shown
        sourceComponent: UpdateBlockingScreen {
            controller: gate.controller
        }
    }
}
