import QtQuick
import QtQuick.Layouts
import Brevane

SettingsSectionCard {
    required property AppSettings settings
    iconName: "bar_chart"
    title: qsTr("Privacy")
    subtitle: qsTr("Anonymous usage statistics (open screen, version, platform). No personal data or content is sent.")
    SettingSwitch {
        objectName: "usageDataSwitch"
        text: qsTr("Send usage data")
        value: settings.usageDataEnabled
        onToggledTo: v => settings.usageDataEnabled = v
    }
}
