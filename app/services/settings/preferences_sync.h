#pragma once

#include "services/settings/secure_settings_storage.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class AppSettings;

namespace services {
class TokenProvider;
}

// A preference document from the service that cannot be applied: not a JSON object, or a member
// of the wrong type where a text is required.
class PreferencesFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps the settings and the player's preferences on the service in step: fetches them, pushes
// every change, with the token the session gives at the moment of each request. A change the
// service has not taken yet (it could not be reached, or refused) stays pending, also across
// restarts (the waiting document is stored with the values): it goes out with the next push or
// fetch, and the service's older values never replace it.
class PreferencesSync : public QObject {
public:
    // Serves `settings`, which owns it; `requestLimit` bounds each request to the service.
    PreferencesSync(AppSettings& settings, SecureSettingsStorage storage, QString apiBase,
                    std::chrono::milliseconds requestLimit);

    void setTokenProvider(std::shared_ptr<services::TokenProvider> tokens) {
        m_tokens = std::move(tokens);
    }
    // A change has not reached the service yet.
    bool pending() const { return m_pending; }

    // Reads whether a change waits for the service; the values that wait are applied over the
    // ones read on their own. When the store cannot answer, nothing is fetched until it can.
    QCoro::Task<void> loadPending();
    // Fetches the player's preferences and applies them, or pushes the local ones when changes
    // are pending (see AppSettings::hydrateFromServer).
    QCoro::Task<void> fetch();
    // One push of the complete document; true when the service accepted it.
    QCoro::Task<bool> push();
    // A change was made: it waits for the service and is pushed, one push at a time.
    void pushChange();

private:
    enum class PushOutcome { accepted, noSession, failed };
    QCoro::Task<PushOutcome> sendPreferences();
    QCoro::Task<void> pushInTurn();
    // Reads whether a change waits for the service (setting the pending flag when one does);
    // false when the store could not answer.
    QCoro::Task<bool> readPendingMarker();
    void setPending(bool pending);

    AppSettings& m_settings;
    const SecureSettingsStorage m_storage;
    const QString m_apiBase;
    const std::chrono::milliseconds m_requestLimit;
    std::shared_ptr<services::TokenProvider> m_tokens;
    bool m_pushInFlight = false; // a preference PATCH is on its way
    bool m_pushAgain = false;    // and the model changed since it left
    bool m_pending = false;      // a change the service has not taken yet
    // The store could not say whether a change waits for the service: until it can, the
    // service's values are not taken over what the player may have chosen since.
    bool m_pendingUnknown = false;
};
