#pragma once

// The game screen in a window and the ways a player reaches its controls: by the names a screen
// reader announces (popups first), or by a pointer click.
#include "features/game/game_screen_state.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <functional>

namespace screen {

inline QList<QQuickItem*> visibleItems(QQuickItem* root,
                                       const std::function<bool(QQuickItem*)>& match) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() <= 0) return;
        if (match(item)) found << item;
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

// The layer of open popups (dialogs) comes first: a control there is the one a player reaches
// while the dialog is open, whatever the page below carries by the same name.
inline QList<QQuickItem*> layers(QQuickWindow* window) {
    QList<QQuickItem*> popups, page;
    for (QQuickItem* child : window->contentItem()->childItems())
        (child->inherits("QQuickOverlay") ? popups : page) << child;
    return popups + page;
}

// A control as screen readers see it: a button, a radio button, a check box or a tab.
inline bool isControl(QQuickItem* item, const std::function<bool(const QString&)>& name) {
    static const QSet<QAccessible::Role> roles{QAccessible::Button, QAccessible::RadioButton,
                                               QAccessible::CheckBox, QAccessible::PageTab};
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a && roles.contains(a->role()) && a->actionInterface() && !a->state().invisible &&
           name(a->text(QAccessible::Name));
}

// The enabled control that screen readers and UI checks find by `name` (a prefix match when
// `prefix`).
inline QAccessibleInterface* accessible(QQuickWindow* window, const QString& name,
                                        bool prefix = false) {
    for (QQuickItem* layer : layers(window)) {
        const auto found = visibleItems(layer, [&](QQuickItem* item) {
            return item->isEnabled() && isControl(item, [&](const QString& text) {
                       return prefix ? text.startsWith(name) : text == name;
                   });
        });
        if (!found.isEmpty()) return QAccessible::queryAccessibleInterface(found.first());
    }
    return nullptr;
}
inline bool press(QQuickWindow* window, const QString& name, bool prefix = false) {
    QAccessibleInterface* a = accessible(window, name, prefix);
    if (!a) return false;
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}
// A board square by its accessible name, "e2, white pawn" or "e4, empty".
inline bool pressSquare(QQuickWindow* window, const QString& square) {
    return press(window, square + QStringLiteral(", "), true);
}

inline QQuickItem* named(QQuickWindow* window, const QString& objectName) {
    for (QQuickItem* layer : layers(window)) {
        const auto found =
            visibleItems(layer, [&](QQuickItem* item) { return item->objectName() == objectName; });
        if (!found.isEmpty()) return found.first();
    }
    return nullptr;
}
inline QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}
inline void click(QQuickWindow* window, QQuickItem* item) {
    QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(item).center().toPoint());
}

// The page in a window, over a fixture's state.
class ScreenWindow {
public:
    ScreenWindow(GameScreenState* state, int width, int height) {
        QObject::connect(&engine, &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& list) { warnings += list; });
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({{"injected", QVariant::fromValue(state)}});
        engine.loadData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Brevane
            ApplicationWindow {
                id: window
                property GameScreenState injected
                width: %1; height: %2; visible: true
                color: Theme.colors.surface
                GameScreen { anchors.fill: parent; injectedState: window.injected }
            })")
                            .arg(width)
                            .arg(height)
                            .toUtf8());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }
    QString warningText() const {
        return warnings.isEmpty() ? QString() : warnings.first().toString();
    }
    // Waits until the body has faded in, then saves the picture.
    bool shoot(const QString& file) {
        QQuickItem* body = named(window, QStringLiteral("game-body"));
        if (!body || !QTest::qWaitFor([body] { return body->opacity() == 1.0; })) return false;
        return window->grabWindow().save(file);
    }

    QQmlApplicationEngine engine;
    QList<QQmlError> warnings;
    QQuickWindow* window = nullptr;
};

} // namespace screen
