#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class StartupHandle;

// The splash screen's rule: once shown, wait for the start-up sequence, but at most `waitLimit`
// milliseconds, then ask once to be replaced by the home route. A failed start-up forwards too.
class SplashScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("core/startup_handle.h")
    Q_PROPERTY(StartupHandle* startup READ startup WRITE setStartup NOTIFY startupChanged)
    Q_PROPERTY(int waitLimit READ waitLimit WRITE setWaitLimit NOTIFY waitLimitChanged)

public:
    static constexpr int kDefaultWaitLimitMs = 6000;

    explicit SplashScreenState(QObject* parent = nullptr);

    StartupHandle* startup() const { return m_startup; }
    void setStartup(StartupHandle* startup);
    int waitLimit() const { return m_waitLimitMs; }
    void setWaitLimit(int milliseconds);

    void classBegin() override {}
    // Starts waiting; the splash is shown from here on.
    void componentComplete() override;

signals:
    void startupChanged();
    void waitLimitChanged();
    // Replace the splash with "/home" now.
    void forwardToHome();

private:
    QCoro::Task<void> waitThenForward();

    QPointer<StartupHandle> m_startup;
    int m_waitLimitMs = kDefaultWaitLimitMs;
    bool m_started = false;
};
