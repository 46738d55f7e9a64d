#pragma once

class AppLifecycle;
class UpdateController;

// Checks the version at once and again each time the application comes back to the foreground.
// The checks stop with `lifecycle`.
void startUpdateChecks(UpdateController& controller, AppLifecycle* lifecycle);
