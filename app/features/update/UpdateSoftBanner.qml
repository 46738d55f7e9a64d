import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The offer of a newer build: a raised card with the version, the notes, progress or failure,
// "Later" and, for a usable download address, "Update".
Pane {
    id: banner
    objectName: "updateSoftBanner"

    required property UpdatePanelState panelState

    padding: 16
    background: Rectangle {
        radius: 16
        color: Theme.colors.surface
        border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.4)
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: parent.radius - 1
            color: Theme.colors.surfaceContainerHighest
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        Label {
            objectName: "updateBannerTitle"
            Layout.fillWidth: true
            text: banner.panelState.title
            font.family: Theme.titleMedium.font.family
            font.pixelSize: Theme.titleMedium.font.pixelSize
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "updateBannerBody"
            Layout.fillWidth: true
            text: banner.panelState.body
            wrapMode: Text.Wrap
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
        }
        UpdateProgress {
            Layout.fillWidth: true
            panelState: banner.panelState
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "updateLaterButton"
                kind: "text"
                enabled: !banner.panelState.applying
                text: banner.panelState.laterText
                onClicked: banner.panelState.later()
            }
            AppButton {
                objectName: "updateBannerButton"
                visible: banner.panelState.canUpdate
                enabled: !banner.panelState.applying
                text: banner.panelState.updateText
                onClicked: banner.panelState.update()
            }
        }
    }
}
