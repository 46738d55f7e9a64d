import QtQuick

// Keeps the control that has the keyboard focus in view inside `flickable`: a player who tabs to
// a control below the fold (or back above it) sees it scrolled in, with a margin around it.
// Place it anywhere; it draws nothing.
Item {
    id: follower

    required property Flickable flickable
    property real margin: 16

    readonly property Item focused: Window.activeFocusItem

    width: 0
    height: 0
    visible: false

    onFocusedChanged: reveal(focused)

    function reveal(item) {
        if (!item || !flickable.visible)
            return
        let ancestor = item.parent
        while (ancestor && ancestor !== flickable.contentItem)
            ancestor = ancestor.parent
        if (!ancestor)
            return
        const box = item.mapToItem(flickable.contentItem, 0, 0, item.width, item.height)
        const top = box.y - margin
        const bottom = box.y + box.height + margin
        const lowest = Math.max(0, flickable.contentHeight - flickable.height)
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(lowest, bottom - flickable.height)
    }
}
