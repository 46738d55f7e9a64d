#include "services/settings/preferences_sync.h"

#include "core/api_headers.h"
#include "core/async.h"
#include "core/http_client.h"
#include "services/settings/app_settings.h"
#include "services/token_provider.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kPreferencesPath = QStringLiteral("/api/v1/me/preferences");
const QString kPendingDocumentKey = QLatin1String(AppSettings::kPendingPreferencesKey);

struct Reply {
    int status = 0;
    QString text;
};

// One request outside the session's client and its cookies, ended at `limit`. Yields the status
// and the body decoded in the character set the response names, or nothing on a transport error
// or time-out.
QCoro::Task<std::optional<Reply>> oneOffRequest(QByteArray verb, QUrl url, HeaderList headers,
                                                QByteArray body, std::chrono::milliseconds limit) {
    NetworkHttpClient client;
    HttpRequest request{std::move(verb), std::move(url), std::move(headers), std::move(body),
                        limit};
    try {
        const auto response = co_await client.send(std::move(request));
        const int status = response->statusCode();
        QString text = co_await response->text();
        co_return Reply{status, std::move(text)};
    } catch (const HttpException&) {
        co_return std::nullopt;
    }
}

// The outcome of a preference request: no session to send it for, or the reply (none on a
// transport error or time-out).
struct PreferenceReply {
    bool session = false;
    std::optional<Reply> reply;
};

// A preference request with the session's current token and, when the service refuses that
// token, once more with a renewed one. Nothing without a session. The provider is kept until the
// exchange ends; nothing of the settings is touched.
QCoro::Task<PreferenceReply> preferenceRequest(std::shared_ptr<services::TokenProvider> provider,
                                               QByteArray verb, QUrl url, QByteArray body,
                                               std::chrono::milliseconds limit) {
    PreferenceReply result;
    if (!provider) co_return result;
    const bool fetch = verb == QByteArrayLiteral("GET");
    // Fetching carries no body: the client header and the bearer alone.
    const auto headersFor = [fetch](const QString& token) {
        return fetch ? ApiHeaders::auth(token) : ApiHeaders::json(token);
    };
    const std::optional<QString> token = co_await provider->currentToken();
    if (!token || token->isEmpty()) co_return result;
    result.session = true;
    result.reply = co_await oneOffRequest(verb, url, headersFor(*token), body, limit);
    if (!result.reply || result.reply->status != 401) co_return result;
    const std::optional<QString> renewed = co_await provider->renewedToken(*token);
    if (!renewed || renewed->isEmpty()) co_return result;
    result.reply = co_await oneOffRequest(verb, url, headersFor(*renewed), body, limit);
    co_return result;
}

} // namespace

PreferencesSync::PreferencesSync(AppSettings& settings, SecureSettingsStorage storage,
                                 QString apiBase, std::chrono::milliseconds requestLimit)
    : m_settings(settings), m_storage(storage), m_apiBase(std::move(apiBase)),
      m_requestLimit(requestLimit) {}

QCoro::Task<void> PreferencesSync::loadPending() {
    const QPointer<PreferencesSync> self(this);
    const bool known = co_await readPendingMarker();
    if (!self) co_return;
    m_pendingUnknown = !known;
}

QCoro::Task<bool> PreferencesSync::readPendingMarker() {
    const QPointer<PreferencesSync> self(this);
    const SecureSettingsStorage storage = m_storage;
    std::optional<QString> value;
    try {
        value = co_await storage.readChecked(kPendingDocumentKey);
    } catch (...) {
        co_return false;
    }
    if (!self || !value || value->isEmpty()) co_return true;
    m_pending = true;
    // The values that wait are the player's newest: they win over keys read on their own (one
    // that could not be read would otherwise show, and then send, its default).
    const AppSettings::Snapshot before = m_settings.snapshot();
    try {
        m_settings.applyPreferences(value->toUtf8());
    } catch (const PreferencesFormatError&) {
    }
    m_settings.notifyChangesSince(before);
    co_return true;
}

QCoro::Task<void> PreferencesSync::fetch() {
    const QPointer<PreferencesSync> self(this);
    if (m_pendingUnknown) {
        const bool known = co_await readPendingMarker();
        if (!self) co_return;
        // Still unknown: which side is newer cannot be told, so what is shown stays.
        if (!known) co_return;
        m_pendingUnknown = false;
    }
    // The player's own changes are newer than anything the service holds: they go out instead.
    if (m_pending) {
        pushChange();
        co_return;
    }
    const PreferenceReply fetched = co_await preferenceRequest(
        m_tokens, QByteArrayLiteral("GET"), QUrl(m_apiBase + kPreferencesPath), {}, m_requestLimit);
    const auto& reply = fetched.reply;
    if (!self || !reply || reply->status != 200) co_return;
    // A change made while the fetch was on its way wins over what it brought: it is being pushed.
    if (m_pending || m_pushInFlight) {
        if (m_pending) pushChange();
        co_return;
    }

    const AppSettings::Snapshot before = m_settings.snapshot();
    try {
        m_settings.applyPreferences(reply->text.toUtf8());
    } catch (const PreferencesFormatError&) {
        // What was applied before the fault stays applied; the views bound to it follow.
        m_settings.emitPropertySignalsSince(before);
        throw;
    }
    m_settings.notifyChangesSince(before);

    // A listener may have removed the settings.
    if (self && m_settings.appearanceMigrationPending()) {
        const bool pushed = co_await push();
        if (self && pushed) m_settings.markAppearanceCurrent();
    }
}

QCoro::Task<PreferencesSync::PushOutcome> PreferencesSync::sendPreferences() {
    // Everything is taken from the model before the request goes out; the push touches nothing
    // of it afterwards.
    const PreferenceReply pushed = co_await preferenceRequest(
        m_tokens, QByteArrayLiteral("PATCH"), QUrl(m_apiBase + kPreferencesPath),
        m_settings.preferenceDocument(), m_requestLimit);
    if (!pushed.session) co_return PushOutcome::noSession;
    const auto& reply = pushed.reply;
    co_return reply && reply->status >= 200 && reply->status <= 299 ? PushOutcome::accepted
                                                                    : PushOutcome::failed;
}

QCoro::Task<bool> PreferencesSync::push() {
    co_return co_await sendPreferences() == PushOutcome::accepted;
}

void PreferencesSync::setPending(bool pending) {
    if (!pending && !m_pending) return;
    m_pending = pending;
    // Stored with the values themselves, each time, so that after a restart these values still
    // count as newer than the service's, even where a value's own key could not be read.
    m_settings.store(kPendingDocumentKey,
                     pending ? QString::fromUtf8(m_settings.preferenceDocument()) : QString());
}

void PreferencesSync::pushChange() {
    // Until the service takes it, the change waits: a restart before the answer still has it.
    setPending(true);
    // One PATCH at a time: a second one sent while the first is on its way could arrive first
    // and be overwritten by the older document. Changes made meanwhile go out together after it.
    if (m_pushInFlight) {
        m_pushAgain = true;
        return;
    }
    async::detached(pushInTurn());
}

QCoro::Task<void> PreferencesSync::pushInTurn() {
    const QPointer<PreferencesSync> self(this);
    m_pushInFlight = true;
    do {
        m_pushAgain = false;
        PushOutcome outcome = PushOutcome::failed;
        try {
            outcome = co_await sendPreferences();
        } catch (...) {
        }
        if (!self) co_return;
        // A failed push stays pending for the next push or fetch; once taken, or with nobody
        // signed in to send it for, nothing is left waiting.
        if (outcome == PushOutcome::failed)
            setPending(true);
        else if (!m_pushAgain)
            setPending(false);
    } while (m_pushAgain);
    m_pushInFlight = false;
}
