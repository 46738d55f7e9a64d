import QtQuick
import QtQuick.Controls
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
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 64)
    title: item.title === undefined ? "" : item.title

    Flickable {
        anchors.fill: parent
        implicitHeight: body.implicitHeight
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

    footer: DialogButtonBox {
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            visible: dialog.item.canUpdate === true
            text: dialog.panelState.updateText
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: panelState.openDownload(item.downloadUrl)
}
