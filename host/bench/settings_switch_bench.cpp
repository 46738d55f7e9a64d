// Switching the style or the language on the settings screen: milliseconds from the change of
// the setting to the end of the next frame of the whole program, over several switches each way.
// Prints one line of JSON (median and worst of each) and exits. Runs the program as the host
// starts it; run it as measure-startup runs startup_bench (local service, keyring, Xvfb):
//   scripts/with-keyring xvfb-run -a <build>/host/bench/settings_switch_bench
#include "app_root.h"
#include "platform/plugin_registry.h"
#include "plugins/generated_plugin_registrant.h"
#include "scene_graph.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSwitchesEachWay = 10;

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures figuresOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// Waits, with the event loop running, until `done` holds; false after 20 s.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The time from `change` to the end of the frame after it (at most 5 s).
double timeToNextFrame(QQuickWindow* window, const std::function<void()>& change) {
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    change();
    window->update();
    loop.exec();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    chooseSceneGraphBackend();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Brevane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Brevane"));
    RegisterGeneratedPlugins(PluginRegistry::instance());

    QQmlApplicationEngine engine;
    loadAppEntry(engine);
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    // The shell, and its navigator, come once start-up is done.
    QObject* navigator = nullptr;
    auto route = [&navigator, window] {
        if (!navigator) navigator = window->findChild<QObject*>(QStringLiteral("navigator"));
        return navigator ? navigator->property("currentRoute").toString() : QString();
    };
    if (!waitUntil([&] { return route() == QLatin1String("/home"); })) return 2;

    QMetaObject::invokeMethod(navigator, "go", Q_ARG(QVariant, QStringLiteral("/settings")));
    if (!waitUntil([&] { return route() == QLatin1String("/settings"); })) return 3;
    QQmlExpression reach(qmlContext(window), window, QStringLiteral("BrevaneApp.settings"));
    QObject* settings = qvariant_cast<QObject*>(reach.evaluate());
    if (!settings) return 4;
    // Let the screen's entrance settle before measuring.
    timeToNextFrame(window, [] {});
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    std::vector<double> styles;
    std::vector<double> languages;
    const QStringList styleNames{QStringLiteral("paperEditorial"), QStringLiteral("brevane")};
    const QStringList languageNames{QStringLiteral("tr"), QStringLiteral("en")};
    for (int i = 0; i < 2 * kSwitchesEachWay; ++i) {
        styles.push_back(timeToNextFrame(
            window, [&] { settings->setProperty("appThemeStyle", styleNames[i % 2]); }));
        languages.push_back(timeToNextFrame(
            window, [&] { settings->setProperty("locale", languageNames[i % 2]); }));
    }
    const Figures style = figuresOf(styles);
    const Figures language = figuresOf(languages);
    std::printf("{\"style_median_ms\": %.1f, \"style_worst_ms\": %.1f, \"language_median_ms\": "
                "%.1f, \"language_worst_ms\": %.1f}\n",
                style.median, style.worst, language.median, language.worst);
    std::fflush(stdout);
    return 0;
}
