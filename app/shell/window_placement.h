#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QSettings;

// Opens the main window where it belongs and remembers it there. The first run opens it to fit
// its screen (window_geometry.h); every later run brings back the size, position and maximised
// state it last had, when that place is still on a screen. What is remembered stays on this
// device, in the program's local settings file, and is never synchronised.
class WindowPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The settings file that keeps the window's place; "" for the program's own local settings.
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)

public:
    explicit WindowPlacement(QObject* parent = nullptr);
    ~WindowPlacement() override;

    const QString& file() const { return m_file; }
    void setFile(const QString& file);

    // Sizes, places and shows `window` (maximised when it was left so), and from then on keeps
    // its place as it changes. Its minimum size is lowered to the screen's area on a screen
    // smaller than that.
    Q_INVOKABLE void show(QWindow* window);

signals:
    void fileChanged();

private:
    void remember();
    void rememberState();
    QSettings& settings();

    QString m_file;
    std::unique_ptr<QSettings> m_settings;
    QPointer<QWindow> m_window;
    // The window's last geometry while neither maximised nor full screen, and the one before it
    // (a window manager may report the maximised geometry just before the maximised state).
    QRect m_normal;
    QRect m_previousNormal;
};
