import QtQuick
import QtQuick.Layouts
import Brevane

SettingsSectionCard {
    required property AppSettings settings
    iconName: "volume_up"
    title: qsTr("Sound")
    subtitle: qsTr("Short sounds during games: moves, captures and a warning when your clock runs low.")
    SettingSwitch {
        objectName: "soundSwitch"
        text: qsTr("Move sounds")
        value: settings.soundEnabled
        onToggledTo: v => settings.soundEnabled = v
    }
    SettingSwitch {
        objectName: "lowTimeSwitch"
        text: qsTr("Low-time warning")
        value: settings.lowTimeWarning
        onToggledTo: v => settings.lowTimeWarning = v
    }
}
