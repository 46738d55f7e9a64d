import QtQuick
import QtQuick.Controls
import Brevane

// A shell destination whose screen has not been built yet: its title and a line saying so.
AppPageScaffold {
    id: root

    property string iconName: "dashboard"

    ResponsiveShell {
        anchors.fill: parent
        maxContentWidth: 560

        Column {
            width: parent.width
            spacing: 12
            topPadding: 48

            AppIcon {
                name: root.iconName
                size: 48
                color: Theme.colors.primary
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("This page is on its way.")
                font: Theme.bodyLarge.font
                color: Theme.colors.onSurfaceVariant
            }
        }
    }
}
