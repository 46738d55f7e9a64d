#pragma once

#include "platform/app_lifecycle.h"

// A life-cycle that the test moves from state to state.
class TestLifecycle final : public AppLifecycle {
public:
    explicit TestLifecycle(AppLifecycleState start = AppLifecycleState::resumed) : current(start) {}

    AppLifecycleState current;
    AppLifecycleState state() const override { return current; }
    void move(AppLifecycleState to) {
        current = to;
        emit stateChanged(to);
    }
};
