// Start-up figures of the client as the host starts it: milliseconds from process start to the
// first frame of the main window and to the moment the "/home" route is shown, and the peak
// resident memory at that moment. Prints one line of JSON and exits. See measure-startup.
#include "app_root.h"
#include "platform/plugin_registry.h"
#include "plugins/generated_plugin_registrant.h"
#include "scene_graph.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process was started by the kernel.
double sinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // Field 22 (starttime, in clock ticks since boot), counted after the command name's ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double peakRssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    const double atMain = sinceProcessStart();
    chooseSceneGraphBackend();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Brevane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Brevane"));
    RegisterGeneratedPlugins(PluginRegistry::instance());

    double firstFrame = -1;
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject* root) {
        if (auto* window = qobject_cast<QQuickWindow*>(root))
            QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&firstFrame] {
                if (firstFrame < 0) firstFrame = sinceProcessStart();
            });
    });
    loadAppEntry(engine);
    const double loaded = sinceProcessStart();
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&, atMain, loaded] {
        QObject* navigator = window->findChild<QObject*>(QStringLiteral("navigator"));
        if (!navigator || firstFrame < 0) return;
        if (navigator->property("currentRoute").toString() != QLatin1String("/home")) return;
        // Wait for the frame that shows it.
        poll.stop();
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [&, atMain, loaded] {
                std::printf("{\"main_ms\": %.1f, \"qml_loaded_ms\": %.1f, \"first_frame_ms\": "
                            "%.1f, \"home_ms\": %.1f, \"peak_rss_mb\": %.1f}\n",
                            atMain, loaded, firstFrame, sinceProcessStart(), peakRssMb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            },
            Qt::SingleShotConnection);
        window->update();
    });
    poll.start(2);
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(2); });
    return QGuiApplication::exec();
}
