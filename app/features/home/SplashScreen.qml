import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Brevane

// Shown while the last of start-up finishes: brand, name, a small progress ring.
Page {
    id: splash
    objectName: "splashScreen"

    property alias startup: state.startup
    signal forwardToHome()

    background: null

    SplashScreenState {
        id: state
        onForwardToHome: splash.forwardToHome()
    }

    Column {
        anchors.centerIn: parent

        ChessBrandMark {
            size: 112
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Item { width: 1; height: 24 }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Brevane"
            font: Theme.displayMedium.font
            color: Theme.colors.onSurface
            lineHeight: Theme.displayMedium.lineHeight
        }

        Item { width: 1; height: 8 }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Play chess online")
            font: Theme.bodyLarge.font
            color: Theme.colors.onSurfaceVariant
            lineHeight: Theme.bodyLarge.lineHeight
        }

        Item { width: 1; height: 32 }

        Item {
            id: ring
            width: 28
            height: 28
            anchors.horizontalCenter: parent.horizontalCenter

            Shape {
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4
                ShapePath {
                    strokeWidth: 2.5
                    strokeColor: Theme.colors.primary
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 14; centerY: 14
                        radiusX: 12.75; radiusY: 12.75
                        startAngle: 0
                        sweepAngle: 270
                    }
                }
            }

            RotationAnimator on rotation {
                from: 0; to: 360
                duration: 1000
                loops: Animation.Infinite
                running: splash.visible
            }
        }

        Item { width: 1; height: 16 }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Loading Brevane…")
            font: Theme.bodySmall.font
            color: Theme.colors.onSurfaceVariant
            lineHeight: Theme.bodySmall.lineHeight
        }
    }
}
