/*
 * Runs one version check at once, then rechecks whenever the lifecycle reports a resume that
 * follows a background state. Only the connected lambda holds the shared away flag.
 */
#include "features/update/update_check_schedule.h"

#include "core/async.h"
#include "features/update/update_controller.h"
#include "platform/app_lifecycle.h"

#include <QPointer>

void startUpdateChecks(UpdateController& controller, AppLifecycle* lifecycle) {
    // Lets the lambda skip rechecks once the controller is destroyed.
    const QPointer<UpdateController> target(&controller);
    async::detached(controller.recheck());
    if (!lifecycle) return;
    // The check at start covers the window coming up; only a return from the background asks
    // again.
    auto wasAway = std::make_shared<bool>(false);
    QObject::connect(lifecycle, &AppLifecycle::stateChanged, lifecycle,
                     [target, wasAway](AppLifecycleState state) {
                         // Inactive leaves the flag as it was: background, then inactive, then
                         // resumed still rechecks, while resumed, inactive, resumed does not.
                         const bool foreground = state == AppLifecycleState::resumed;
                         if (foreground && *wasAway && target) async::detached(target->recheck());
                         *wasAway = !foreground && state != AppLifecycleState::inactive;
                     });
}
