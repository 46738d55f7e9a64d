import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// One inbox item in full: its title, its body (scrollable), "Cancel", and for an offered update
// with a usable address the update button, which opens the download in the browser.
Dialog {
    id: dialog
    objectName: "inboxItemDialog"

    required property InboxPanelState panelState
    property var item: ({})

    function show(id) {
        const rows = panelState.rows
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].id === id) {
                item = rows[i]
                open()
                return
            }
        }
    }

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    padding: 24
    topPadding: 8
    title: item.title === undefined ? "" : item.title

    Overlay.modal: Rectangle {
        color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.5)
    }

    background: Rectangle {
        color: Theme.colors.surface
        radius: 20
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.surfaceContainerHighest
        }
    }

    header: Label {
        padding: 24
        bottomPadding: 8
        text: dialog.title
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.colors.onSurface
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Flickable {
        width: parent.width
        implicitHeight: Math.min(body.implicitHeight,
                                 (dialog.parent ? dialog.parent.height : 600) * 0.5)
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Label {
            id: body
            width: parent.width
            text: dialog.item.body === undefined ? "" : dialog.item.body
            wrapMode: Text.Wrap
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurface
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        AppButton {
            kind: "text"
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }
        AppButton {
            objectName: "inboxUpdateButton"
            visible: dialog.item.canUpdate === true
            Layout.rightMargin: 16
            text: dialog.panelState.updateText
            onClicked: dialog.accept()
        }
        Item { implicitWidth: 8; implicitHeight: 64 }
    }
    onAccepted: panelState.openDownload(item.downloadUrl)
}
