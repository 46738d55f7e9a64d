#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

// Frame timing shared by the benchmarks that draw a window.

// One frame (polish, animation step, sync and software rendering), from the update request
// until it is on screen, in milliseconds; at most a second.
inline double frame(QQuickWindow& window) {
    QEventLoop loop;
    const auto done =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    window.update();
    loop.exec();
    QObject::disconnect(done);
    return double(t.nsecsElapsed()) / 1e6;
}

// One line: count, mean, median, 95th percentile and worst of the times in milliseconds.
inline void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms)
        sum += m;
    std::printf("%-40s n=%zu mean %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms\n", what,
                ms.size(), sum / double(ms.size()), ms[ms.size() / 2], ms[ms.size() * 95 / 100],
                ms.back());
}
