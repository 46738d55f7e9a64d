import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The one-line strip under the portrait board: "Moves: <last move>" and an up-arrow.
RowLayout {
    id: root

    property string lastMove

    spacing: 6
    GameIcon { name: "agenda"; size: 16 }
    Label {
        Layout.fillWidth: true
        text: root.lastMove.length > 0 ? qsTr("Moves: %1").arg(root.lastMove) : qsTr("Moves: No moves yet")
        elide: Text.ElideRight
        maximumLineCount: 1
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurface
    }
    GameIcon { name: "up"; size: 16 }
}
