import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The settings categories: a column of category tiles beside the selected category's page on
// wide windows, one list of every category on narrow ones. `categories` holds
// { icon, title, page } with `page` a Component of the category's cards.
Item {
    id: layout

    property var categories: []
    property int selectedIndex: 0
    property bool sideList: true

    // Wide: tiles and the selected page.
    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24
        visible: layout.sideList

        ColumnLayout {
            Layout.preferredWidth: 240
            Layout.maximumWidth: 240
            Layout.fillWidth: false
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Repeater {
                model: layout.categories
                delegate: ItemDelegate {
                    id: tile
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === layout.selectedIndex
                    Layout.fillWidth: true
                    text: modelData.title
                    Accessible.role: Accessible.PageTab
                    Accessible.name: text
                    Accessible.selected: selected
                    focusPolicy: Qt.StrongFocus
                    onClicked: layout.selectedIndex = index
                    Keys.onReturnPressed: layout.selectedIndex = index
                    Keys.onEnterPressed: layout.selectedIndex = index
                    background: Rectangle {
                        radius: 10
                        color: tile.selected ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.14)
                                             : tile.hovered ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.06)
                                                            : "transparent"
                        border.width: tile.visualFocus ? 2 : 0
                        border.color: Theme.colors.primary
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        readonly property color tint: tile.selected ? Theme.colors.primary
                                                                    : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.8)
                        AppIcon { name: tile.modelData.icon; size: 20; color: parent.tint }
                        Label {
                            Layout.fillWidth: true
                            text: tile.text
                            font.family: Theme.labelLarge.font.family
                            font.pixelSize: Theme.labelLarge.font.pixelSize
                            font.weight: tile.selected ? Font.Bold : Font.Medium
                            color: parent.tint
                            elide: Text.ElideRight
                        }
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }

        Flickable {
            id: pageScroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: page.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            FocusFollower { flickable: pageScroller }

            ColumnLayout {
                id: page
                width: Math.min(pageScroller.width, 680)
                spacing: 16
                opacity: 1
                Label {
                    text: layout.categories.length > 0 ? layout.categories[layout.selectedIndex].title : ""
                    font: Theme.headlineMedium.font
                    color: Theme.colors.onSurface
                    Accessible.role: Accessible.Heading
                }
                Loader {
                    id: pageLoader
                    Layout.fillWidth: true
                    active: layout.sideList
                    sourceComponent: layout.categories.length > 0 ? layout.categories[layout.selectedIndex].page : null
                    onLoaded: if (!GameMotion.reduceMotion) pageIn.restart()
                }
                NumberAnimation on opacity { id: pageIn; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic; running: false }
            }
        }
    }

    // Narrow: every category in one list.
    Flickable {
        id: listScroller
        anchors.fill: parent
        visible: !layout.sideList
        contentWidth: width
        contentHeight: list.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: listScroller }

        ColumnLayout {
            id: list
            x: 16
            y: 16
            width: listScroller.width - 32
            spacing: 16
            Repeater {
                model: layout.sideList ? [] : layout.categories
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    spacing: 16
                    RowLayout {
                        spacing: 8
                        AppIcon { name: modelData.icon; size: 18; color: Theme.colors.primary }
                        Label {
                            text: modelData.title.toLocaleUpperCase(Qt.locale(AppLocalizations.localeName))
                            font.family: Theme.labelMedium.font.family
                            font.pixelSize: Theme.labelMedium.font.pixelSize
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.2
                            color: Theme.colors.onSurface
                            Accessible.role: Accessible.Heading
                            Accessible.name: modelData.title
                        }
                    }
                    Loader {
                        Layout.fillWidth: true
                        sourceComponent: modelData.page
                    }
                }
            }
        }
    }
}
