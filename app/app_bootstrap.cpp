#include "app_bootstrap.h"

#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "services/auth_service.h"
#include "services/offline_game_sync.h"
#include "services/settings/app_settings.h"
#include "services/token_provider.h"

QCoro::Task<void> boundedNetwork(NetworkStep step, std::chrono::milliseconds limit) {
    std::optional<QCoro::Task<void>> started;
    try {
        started.emplace(step());
    } catch (...) {
        co_return;
    }
    try {
        co_await async::completesWithin(std::move(*started), limit);
    } catch (...) {
    }
}

namespace {

QCoro::Task<void> hydrateKeepingAlive(std::shared_ptr<AppSettings> settings) {
    co_await settings->hydrateLocal();
}

QCoro::Task<void> loadSessionKeepingAlive(std::shared_ptr<features::auth::AuthService> account) {
    co_await account->loadSession();
}

QCoro::Task<void> runOfflineGameFlush(SecureSettingsStorage storage, QString apiBase,
                                      std::shared_ptr<services::TokenProvider> tokens) {
    const std::optional<QString> token = co_await tokens->currentToken();
    if (!token || token->isEmpty()) co_return;
    co_await services::flushOfflineGames(storage, apiBase, *token);
}

// Uploads the offline games queued while the service could not be reached, without waiting, with
// the session's token of that moment.
void scheduleOfflineGameFlush(const AppSettings& settings,
                              std::shared_ptr<services::TokenProvider> tokens) {
    async::detached(runOfflineGameFlush(settings.storage(), settings.apiBase(), std::move(tokens)));
}

// A registered player: renew the token if the service allows; keep the stored one otherwise.
QCoro::Task<void> registeredStep(std::shared_ptr<services::AuthService> online,
                                 std::shared_ptr<AppSettings> settings,
                                 std::shared_ptr<features::auth::AuthService> account) {
    try {
        const QString token = co_await online->ensureAccessToken(settings->apiBase(), false);
        co_await account->applyAccessToken(token);
    } catch (...) {
    }
    co_await settings->hydrateFromServer();
    scheduleOfflineGameFlush(*settings, account);
}

// No session or a guest session: a renewed token, or a new guest session. Without a token the
// step ends here.
QCoro::Task<void> guestStep(std::shared_ptr<services::AuthService> online,
                            std::shared_ptr<AppSettings> settings,
                            std::shared_ptr<features::auth::AuthService> account) {
    const QString token = co_await online->ensureAccessToken(settings->apiBase(), true);
    if (services::AuthService::isRegisteredJwt(token))
        co_await account->adoptRegisteredSession(token);
    else if (account->mode() == features::auth::AuthMode::none)
        co_await account->adoptGuestSession(token);
    else
        co_await account->applyAccessToken(token);
    co_await settings->hydrateFromServer();
    scheduleOfflineGameFlush(*settings, account);
}

} // namespace

QCoro::Task<void> bootstrapApp(std::shared_ptr<services::AuthService> onlineAuth,
                               std::shared_ptr<AppSettings> settings,
                               std::shared_ptr<features::auth::AuthService> accountAuth,
                               std::chrono::milliseconds localLimit,
                               std::chrono::milliseconds networkLimit) {
    // The settings' preference requests take the session's token of the moment.
    settings->setTokenProvider(accountAuth);
    co_await async::completesWithin(hydrateKeepingAlive(settings), localLimit);

    // A keyring that never answers must not hold start-up. Without the stored session there is
    // nothing to renew, and a guest session made now could replace a registered one once the
    // store answers, so the network stage is left out; the session still loads when it does.
    const bool loaded =
        co_await async::completesWithin(loadSessionKeepingAlive(accountAuth), localLimit);
    if (!loaded) co_return;

    if (const auto& token = accountAuth->accessToken(); token && !token->isEmpty())
        onlineAuth->setCurrentAccessToken(*token);

    const bool registered = accountAuth->mode() == features::auth::AuthMode::registered;
    NetworkStep step = [onlineAuth, settings, accountAuth, registered] {
        return registered ? registeredStep(onlineAuth, settings, accountAuth)
                          : guestStep(onlineAuth, settings, accountAuth);
    };
    co_await boundedNetwork(std::move(step), networkLimit);
}

QCoro::Task<void> bootstrapApp(std::shared_ptr<AppSettings> settings,
                               std::chrono::milliseconds localLimit) {
    co_await async::completesWithin(hydrateKeepingAlive(settings), localLimit);
}
