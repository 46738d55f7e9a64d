/*
 * Backs the QML settings screen by deriving the account card's text and button kinds from the
 * attached AccountSession's mode, offering static layout helpers, and running sign-out, account
 * deletion and the follow-up after a sign-in screen as detached coroutines. setSession forwards
 * the session's changed signal as sessionChanged, so every account property is re-read together.
 * m_busy keeps logout and deleteAccount from overlapping and disables the account actions
 * meanwhile. Each coroutine takes QPointers to this screen and to the session before its first
 * co_await, because either may be destroyed while a request is pending.
 */
#include "features/settings/settings_screen_state.h"

#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "services/settings/app_settings.h"
#include "theme/app_theme.h"

#include <algorithm>

void SettingsScreenState::setSession(AccountSession* session) {
    if (session == m_session) return;
    // Drops the forwarding from the previous session first, so a replaced session can no longer
    // make this screen re-read its properties.
    disconnect(m_sessionConnection);
    m_session = session;
    if (session)
        m_sessionConnection =
            connect(session, &AccountSession::changed, this, &SettingsScreenState::sessionChanged);
    emit sessionChanged();
}

// With no session the mode is "none", so guest and registered are both false and offersSignIn is
// true.
QString SettingsScreenState::accountMode() const {
    return m_session ? m_session->mode() : QStringLiteral("none");
}

QString SettingsScreenState::username() const {
    return m_session ? m_session->username() : QString();
}

QString SettingsScreenState::accountSubtitle() const {
    const QString mode = accountMode();
    if (mode == QLatin1String("guest"))
        return tr("You are playing as a guest. Create an account to keep your rating permanently.");
    if (mode == QLatin1String("registered")) return tr("You are signed in with a full account.");
    return tr("Sign in or create an account to sync preferences across devices.");
}

QString SettingsScreenState::accountName() const {
    const QString name = username();
    return name.isEmpty() ? tr("You are signed in with a full account.") : name;
}

// A guest is offered the account first, a player without a session the sign-in.
QString SettingsScreenState::createAccountKind() const {
    // A guest gets create "filled" and sign-in "outlined", "none" gets the reverse, and a
    // registered player gets both outlined.
    return accountMode() == QLatin1String("guest") ? QStringLiteral("filled")
                                                   : QStringLiteral("outlined");
}

QString SettingsScreenState::signInKind() const {
    return accountMode() == QLatin1String("none") ? QStringLiteral("filled")
                                                  : QStringLiteral("outlined");
}

void SettingsScreenState::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    emit busyChanged();
}

// Unknown or empty storage strings fall back to the blue board and the brevane style, and the
// colours are always taken for light brightness, whatever the current theme.
QVariantList SettingsScreenState::swatch(const QString& style, const QString& boardStyle) {
    const ChessBoardColors colors = chessBoardTheme(
        boardStyleFromStorage(boardStyle).value_or(BoardStyle::blue), Brightness::light,
        AppThemeStyles::fromStorage(style).value_or(AppThemeStyle::brevane), false);
    return {colors.lightSquare, colors.darkSquare};
}

int SettingsScreenState::clampCategory(int index, int count) {
    // An empty list gives 0 here, because std::clamp with an upper bound below 0 would be
    // undefined; otherwise index 7 with count 5 gives 4, and -1 gives 0.
    if (count <= 0) return 0;
    return std::clamp(index, 0, count - 1);
}

void SettingsScreenState::registrationClosed(bool succeeded, const QString& openedInMode) {
    async::detached(afterAccountScreen(succeeded, openedInMode, true));
}

void SettingsScreenState::loginClosed(bool succeeded, const QString& openedInMode) {
    async::detached(afterAccountScreen(succeeded, openedInMode, false));
}

QCoro::Task<void> SettingsScreenState::afterAccountScreen(bool succeeded, QString openedInMode,
                                                          bool confirm) {
    if (!m_session) co_return;
    // The session is refreshed after every close, whatever the result, while preferences are
    // fetched only after a guest's successful sign-in or registration.
    m_session->refresh();
    if (!succeeded || openedInMode != QLatin1String("guest")) co_return;
    // These are taken before suspending because the screen or the settings may be destroyed while
    // the fetch is pending, so the message is emitted only through a live self.
    QPointer<SettingsScreenState> self(this);
    QPointer<AppSettings> settings(m_session->settings());
    if (settings) {
        try {
            co_await settings->hydrateFromServer();
        } catch (...) {
            // A preference document that cannot be applied leaves the settings as they are.
        }
    }
    if (self && confirm) emit self->message(tr("Account created — your guest rating was kept"));
}

void SettingsScreenState::logout() {
    // Taps while an action runs, or with no session, are ignored.
    if (m_busy || !m_session) return;
    setBusy(true);
    async::detached(logoutTask());
}

QCoro::Task<void> SettingsScreenState::logoutTask() {
    QPointer<SettingsScreenState> self(this);
    QPointer<AccountSession> session(m_session);
    // The service is fetched before suspending because m_session may be cleared by the time the
    // request returns.
    const auto service = m_session->service();
    std::exception_ptr error;
    try {
        co_await service->logout();
    } catch (...) {
        error = std::current_exception();
    }
    // The session is refreshed even when sign-out failed, and before self is checked, because the
    // session can outlive this screen.
    if (session) session->refresh();
    if (!self) co_return;
    self->setBusy(false);
    if (error)
        emit self->message(failureText(error));
    else
        emit self->closeRequested();
}

void SettingsScreenState::deleteAccount(const QString& confirmation) {
    const QString text = confirmation.trimmed();
    // A whitespace-only confirmation counts as blank, and the trimmed text is what is sent.
    if (text.isEmpty() || m_busy || !m_session) return;
    setBusy(true);
    async::detached(deleteTask(text));
}

QCoro::Task<void> SettingsScreenState::deleteTask(QString confirmation) {
    QPointer<SettingsScreenState> self(this);
    QPointer<AccountSession> session(m_session);
    const auto service = m_session->service();
    QString text;
    bool deleted = false;
    try {
        // A false result means the server refused the confirmation, which is told apart from a
        // thrown error.
        deleted = co_await service->deleteAccount(confirmation);
        text =
            deleted ? tr("Your account was deleted.") : tr("Password or username did not match.");
    } catch (...) {
        text = tr("Could not delete the account, please try again.");
    }
    if (self) self->setBusy(false);
    if (!session) co_return;
    session->refresh();
    emit session->notice(text);
    // accountDeleted fires only for a confirmed deletion, never after a mismatch or an error.
    if (deleted) emit session->accountDeleted();
}
