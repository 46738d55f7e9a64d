import QtQuick
import QtQuick.Layouts
import Brevane

SettingsSectionCard {
    required property AppSettings settings
    iconName: "dark_mode"
    title: qsTr("Night mode")
    subtitle: qsTr("Dim board squares for lower glare. Separate from the app dark theme.")
    SettingSwitch {
        objectName: "nightBoardSwitch"
        text: qsTr("Use night board colours")
        value: settings.nightBoard
        onToggledTo: v => settings.nightBoard = v
    }
}
