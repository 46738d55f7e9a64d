import QtQuick
import QtQuick.Layouts
import Brevane

SettingsSectionCard {
    required property AppSettings settings
    iconName: "volume_up"
    title: qsTr("Sound")
    subtitle: qsTr("Play short move and capture sounds during games.")
    SettingSwitch {
        objectName: "soundSwitch"
        text: qsTr("Move sounds")
        value: settings.soundEnabled
        onToggledTo: v => settings.soundEnabled = v
    }
}
