#pragma once

#include <QObject>

// Where the application stands in its life-cycle, as the platform reports it.
enum class AppLifecycleState { unknown, resumed, inactive, hidden, paused, detached };

class AppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual AppLifecycleState state() const = 0;
signals:
    void stateChanged(AppLifecycleState state);
};

// The life-cycle of the Qt GUI application: active is "resumed", inactive "inactive", hidden
// "hidden", suspended "paused"; without a GUI application the state is "unknown".
class GuiAppLifecycle final : public AppLifecycle {
    Q_OBJECT
public:
    explicit GuiAppLifecycle(QObject* parent = nullptr);
    AppLifecycleState state() const override;
};
