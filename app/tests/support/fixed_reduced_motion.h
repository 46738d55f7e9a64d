#pragma once

#include "platform/reduced_motion.h"

// A reduced-motion setting the test sets itself, as the desktop would: off until set.
class FixedReducedMotion : public ReducedMotion {
public:
    bool reduceMotion() const override { return m_on; }
    void set(bool on) {
        m_on = on;
        emit reduceMotionChanged();
    }

private:
    bool m_on = false;
};
