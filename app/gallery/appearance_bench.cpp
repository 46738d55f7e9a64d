// Board drawing after a style change: the time from changing the style to the next frame that
// shows all 32 pieces, and the time of a frame while nothing changes. Run from the build folder:
//   QT_QPA_PLATFORM=offscreen app/gallery/appearance_bench
// (software scene graph, one window with a full board).
#include "theme/app_theme_object.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs `change` and waits for the frame after it; milliseconds from the change to the frame.
template <typename F> double frameAfter(QQuickWindow& window, F change) {
    QEventLoop loop;
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    change();
    window.update();
    loop.exec();
    const double ms = msSince(timer);
    QObject::disconnect(connection);
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    AppThemeObject* theme = AppThemeObject::create(&engine, nullptr);
    theme->setThemeMode(QStringLiteral("dark"));

    const QStringList styles = theme->styleNames();
    std::printf("%-6s %-28s %-28s %-28s %-12s\n", "square", "first switch to a style (ms)",
                "new style, size rendered (ms)", "style switch, warm (ms)", "idle (ms)");
    for (int square : {40, 64, 100}) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/gallery/BoardPreview.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("squareSize"), square},
             {QStringLiteral("rows"), QStringList{"rnbqkbnr", "pppppppp", "........", "........",
                                                  "........", "........", "PPPPPPPP", "RNBQKBNR"}},
             {QStringLiteral("previous"), QVariantList{}},
             {QStringLiteral("selected"), -1},
             {QStringLiteral("premove"), -1}}));
        if (!object) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        auto* board = qobject_cast<QQuickItem*>(object.get());
        QQuickWindow window;
        window.resize(square * 8, square * 8);
        board->setParentItem(window.contentItem());
        theme->setAppThemeStyle(QStringLiteral("classic"));
        theme->setNightBoard(false);
        window.show();
        frameAfter(window, [] {});

        // The first time each style is drawn at this size. "brevane" and "classic" draw the
        // artwork unfiltered: the first of them pays for the SVG rasterisation of this size.
        std::vector<double> first;
        for (const QString& style : styles)
            first.push_back(frameAfter(window, [&] { theme->setAppThemeStyle(style); }));
        // A style not drawn yet, but the pieces already rasterised at this size: night board.
        std::vector<double> fresh;
        for (const QString& style : styles)
            fresh.push_back(frameAfter(window, [&] {
                theme->setNightBoard(true);
                theme->setAppThemeStyle(style);
            }));
        theme->setNightBoard(false);
        // Every style seen before.
        std::vector<double> warm;
        for (int round = 0; round < 5; ++round)
            for (const QString& style : styles)
                warm.push_back(frameAfter(window, [&] { theme->setAppThemeStyle(style); }));
        std::vector<double> idle;
        for (int i = 0; i < 60; ++i)
            idle.push_back(frameAfter(window, [] {}));

        std::printf("%-6d max %6.2f median %6.2f    max %6.2f median %6.2f    max %6.2f median "
                    "%6.2f    median %6.2f\n",
                    square, *std::max_element(first.begin(), first.end()), median(first),
                    *std::max_element(fresh.begin(), fresh.end()), median(fresh),
                    *std::max_element(warm.begin(), warm.end()), median(warm), median(idle));
        board->setParentItem(nullptr);
    }
    return 0;
}
