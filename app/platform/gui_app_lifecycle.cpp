/*
 * Translates Qt's application state into AppLifecycleState, both when it is queried and when the
 * GUI application reports a change.
 */
#include "platform/app_lifecycle.h"

#include <QGuiApplication>

namespace {
// A state outside the four handled cases falls through to unknown.
AppLifecycleState fromQt(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::unknown;
}
} // namespace

GuiAppLifecycle::GuiAppLifecycle(QObject* parent) : AppLifecycle(parent) {
    // Without a QGuiApplication no connection is made, so stateChanged is never emitted.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { emit stateChanged(fromQt(state)); });
}

AppLifecycleState GuiAppLifecycle::state() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return AppLifecycleState::unknown;
    return fromQt(QGuiApplication::applicationState());
}
