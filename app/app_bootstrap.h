#pragma once

#include "core/startup_handle.h"

#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AppSettings;

namespace services {
class AuthService;
}
namespace features::auth {
class AuthService;
}

// How long start-up waits for its network stage before it goes on without it.
inline constexpr std::chrono::milliseconds kNetworkStageLimit{4000};

// How long start-up waits for the stored values. The secure store normally answers at once, but a
// locked keyring may wait for an unlock prompt that nobody answers; start-up then goes on with
// the defaults and the stored values are applied when the store answers after all.
inline constexpr std::chrono::milliseconds kLocalStageLimit{5000};

// One asynchronous network step of start-up.
using NetworkStep = std::function<QCoro::Task<void>()>;

// Runs `step` and waits for it at most `limit`. Every outcome is swallowed: a step that cannot be
// started, fails, or is still running at the limit. A step still running is not cancelled; it goes
// on in the background and its later effects still happen.
QCoro::Task<void> boundedNetwork(NetworkStep step,
                                 std::chrono::milliseconds limit = kNetworkStageLimit);

// The start-up sequence: the stored settings replace the defaults (waited for at most
// `localLimit`). Fails only when reading what is stored fails in a way the program cannot go on
// from. `settings` is kept alive until every step has ended, even if its owner is gone by then.
QCoro::Task<void> bootstrapApp(std::shared_ptr<AppSettings> settings,
                               std::chrono::milliseconds localLimit = kLocalStageLimit);

// The whole start-up sequence: the stored settings, then the stored session (both waited for at
// most `localLimit`), then the network stage, bounded by `networkLimit`: a registered player's
// token is renewed; anyone else gets a renewed token or a new guest session, which is adopted.
// The server's preferences follow with the new token. Fails only when the secure store reports
// an error while the stored session is read. Every service is kept alive until every step has
// ended, even if the root is gone by then.
QCoro::Task<void> bootstrapApp(std::shared_ptr<services::AuthService> onlineAuth,
                               std::shared_ptr<AppSettings> settings,
                               std::shared_ptr<features::auth::AuthService> accountAuth,
                               std::chrono::milliseconds localLimit = kLocalStageLimit,
                               std::chrono::milliseconds networkLimit = kNetworkStageLimit);
