/*
 * Opens the main window at a remembered or first-run geometry, then writes its normal geometry and
 * maximised flag to settings as it moves, resizes or changes state. While the first window lives,
 * show ignores further windows and null. settings() opens the settings store on first use, and
 * setFile drops it so the next use opens the new file. m_normal and m_previousNormal let
 * rememberState undo a maximised geometry that arrived before the maximised state.
 */
#include "shell/window_placement.h"

#include "shell/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");

QList<QRect> availableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}
} // namespace

WindowPlacement::WindowPlacement(QObject* parent) : QObject(parent) {}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::setFile(const QString& file) {
    if (file == m_file) return;
    m_file = file;
    // The next settings() call opens the new file; values already written stay in the old one.
    m_settings.reset();
    emit fileChanged();
}

QSettings& WindowPlacement::settings() {
    if (!m_settings)
        m_settings = m_file.isEmpty() ? std::make_unique<QSettings>()
                                      : std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    return *m_settings;
}

void WindowPlacement::show(QWindow* window) {
    // m_window is a QPointer, so once that window is destroyed a later call can take another one.
    if (!window || m_window) return;
    m_window = window;

    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // For example, a 1024x700 minimum on a 1000x650 area becomes 1000x650, so the window can still
    // fit.
    const QSize minimum = window->minimumSize().boundedTo(available.size());
    window->setMinimumSize(minimum);

    const auto restored = window_geometry::restoredGeometry(settings().value(kGeometryKey).toRect(),
                                                            availableAreas(), minimum);
    // The maximised flag counts only with a restored geometry, so a first run never opens
    // maximised.
    const bool maximized = restored && settings().value(kMaximizedKey).toBool();
    window->setGeometry(restored ? *restored : window_geometry::firstGeometry(available, minimum));
    // Both are set so that rememberState always has a normal geometry to fall back to.
    m_normal = m_previousNormal = window->geometry();

    connect(window, &QWindow::xChanged, this, &WindowPlacement::remember);
    connect(window, &QWindow::yChanged, this, &WindowPlacement::remember);
    connect(window, &QWindow::widthChanged, this, &WindowPlacement::remember);
    connect(window, &QWindow::heightChanged, this, &WindowPlacement::remember);
    connect(window, &QWindow::windowStateChanged, this, &WindowPlacement::rememberState);

    // Shown at its normal place first, so that leaving the maximised state returns there.
    window->show();
    if (maximized) window->showMaximized();
    remember();
    rememberState();
}

void WindowPlacement::remember() {
    if (!m_window || !m_window->isVisible()) return;
    // Only normal-state geometry is saved, so leaving a maximised or full-screen state restores
    // the right place.
    if (m_window->windowStates() &
        (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect geometry = m_window->geometry();
    if (geometry == m_normal) return;
    m_previousNormal = m_normal;
    m_normal = geometry;
    settings().setValue(kGeometryKey, m_normal);
}

void WindowPlacement::rememberState() {
    if (!m_window || !m_window->isVisible()) return;
    const Qt::WindowStates states = m_window->windowStates();
    // Minimised and full screen say nothing about how the window is to open next time.
    if (states & (Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const bool maximized = states & Qt::WindowMaximized;
    // The geometry that was just recorded is already the maximised one, so the one before it is
    // the true normal place.
    if (maximized && m_normal == m_window->geometry()) {
        m_normal = m_previousNormal;
        settings().setValue(kGeometryKey, m_normal);
    }
    settings().setValue(kMaximizedKey, maximized);
    // After the window leaves the maximised state, this records the geometry it returns to.
    remember();
}
