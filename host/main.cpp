/*
 * Starts the client. It chooses the scene-graph backend before the application object exists,
 * names the application, registers the platform plug-ins, loads the QML entry into the engine and
 * then runs the event loop.
 */
#include "app_root.h"
#include "platform/plugin_registry.h"
#include "plugins/generated_plugin_registrant.h"
#include "scene_graph.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[]) {
    chooseSceneGraphBackend();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Brevane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Brevane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brevane"));
    QGuiApplication::setQuitOnLastWindowClosed(true);

    RegisterGeneratedPlugins(PluginRegistry::instance());

    QQmlApplicationEngine engine;
    // Queued so that exit(1) runs inside exec(); exit() called before the event loop runs does
    // nothing.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    loadAppEntry(engine);
    return QGuiApplication::exec();
}
