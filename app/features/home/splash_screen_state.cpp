/*
 * Turns the splash screen's appearance into one forwardToHome signal, sent after start-up finishes
 * or after waitLimit milliseconds, whichever comes first. QML sets startup and waitLimit, and
 * componentComplete starts the wait exactly once. Without a startup handle, or with one already
 * finished, the signal follows on the next event loop turn.
 */
#include "features/home/splash_screen_state.h"

#include "core/startup_handle.h"

#include <QTimer>
#include <chrono>
#include <qcoro/qcorosignal.h>

SplashScreenState::SplashScreenState(QObject* parent) : QObject(parent) {}

void SplashScreenState::setStartup(StartupHandle* startup) {
    if (startup == m_startup) return;
    m_startup = startup;
    emit startupChanged();
}

void SplashScreenState::setWaitLimit(int milliseconds) {
    if (milliseconds == m_waitLimitMs) return;
    m_waitLimitMs = milliseconds;
    emit waitLimitChanged();
}

void SplashScreenState::componentComplete() {
    if (m_started) return;
    // Guards against a second start, so forwardToHome is asked for only once.
    m_started = true;
    waitThenForward();
}

QCoro::Task<void> SplashScreenState::waitThenForward() {
    const QPointer<SplashScreenState> self(this);
    const QPointer<StartupHandle> startup = m_startup;
    // Waits on the finished signal with the limit as timeout; a timeout resumes here just like a
    // finish.
    if (startup && !startup->isFinished())
        co_await qCoro(startup.data(), &StartupHandle::finished,
                       std::chrono::milliseconds(m_waitLimitMs));
    // The splash may have been destroyed during the wait; nothing is forwarded then.
    if (!self) co_return;
    // Never within the step that showed the splash: the navigator may still be pushing it.
    QTimer::singleShot(0, this, &SplashScreenState::forwardToHome);
}
