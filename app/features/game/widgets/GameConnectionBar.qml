import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The bar across the top of the wide game screen: the title and the connection label.
Rectangle {
    id: root

    property string title
    property string connectionLabel
    property bool tall: true

    implicitHeight: row.implicitHeight + 2 * (tall ? 8 : 4)
    color: Theme.colors.surface

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        Label {
            Layout.fillWidth: true
            text: root.title
            font: Theme.titleLarge.font
            color: Theme.titleLarge.color
            Accessible.role: Accessible.Heading
        }
        Label {
            text: root.connectionLabel
            font: Theme.labelLarge.font
            color: Theme.colors.onSurfaceVariant
        }
    }
}
