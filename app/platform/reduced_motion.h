#pragma once

#include <QObject>
#include <memory>

// Whether the desktop asks programs to reduce motion (animations turned off in its settings).
// False when the platform does not say.
class ReducedMotion : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool reduceMotion() const = 0;

    // The implementation in use: the one the host registered, else this platform's own
    // (the desktop's enable-animations setting on Linux; "unknown", i.e. false, elsewhere).
    static ReducedMotion& platform();
    // Registered by the host before the App's QML is loaded (macOS: the accessibility setting).
    static void registerPlatform(std::unique_ptr<ReducedMotion> implementation);

signals:
    void reduceMotionChanged();
};

// The Linux implementation: reads the GNOME desktop's enable-animations setting without
// blocking and follows its changes.
std::unique_ptr<ReducedMotion> makeDesktopReducedMotion();
