/*
 * Runs one sign-in or registration at a time for a form. The submit methods set busy and start the
 * service call detached. run() awaits that call, refreshes the session on success, and then
 * reports succeeded() or failed().
 */
#include "features/auth/auth_form_state.h"

#include "core/async.h"
#include "features/auth/account_auth_service.h"

void AuthFormState::setSession(AccountSession* session) {
    if (session == m_session) return;
    m_session = session;
    emit sessionChanged();
}

void AuthFormState::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    emit busyChanged();
}

void AuthFormState::submitLogin(const QString& email, const QString& password) {
    // Ignored while busy or without a session, so a second tap starts no second exchange.
    if (m_busy || !m_session) return;
    setBusy(true);
    async::detached(run(m_session->service()->login(email.trimmed(), password)));
}

void AuthFormState::submitRegister(const QString& displayName, const QString& email,
                                   const QString& password) {
    if (m_busy || !m_session) return;
    setBusy(true);
    async::detached(run(
        m_session->service()->registerAccount(displayName.trimmed(), email.trimmed(), password)));
}

QCoro::Task<void> AuthFormState::run(QCoro::Task<void> exchange) {
    QPointer<AuthFormState> self(this);
    QPointer<AccountSession> session(m_session);
    const auto service = m_session->service(); // kept alive while the exchange runs
    std::exception_ptr error;
    try {
        co_await std::move(exchange);
    } catch (...) {
        error = std::current_exception();
    }
    // The session is refreshed even when the form is already gone, because the session change
    // outlives the form. The form's own signals need the form alive.
    if (session && !error) session->refresh();
    if (!self) co_return;
    self->setBusy(false);
    if (error)
        emit self->failed(failureText(error));
    else
        emit self->succeeded();
}
