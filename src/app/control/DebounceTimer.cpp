/*
 * Each arm() moves the deadline, and a successful fire() disarms, so a burst fires once.
 */
#include "app/control/DebounceTimer.h"

void DebounceTimer::arm(Clock::time_point now) {
    deadline = now + delay;
    armed = true;
}

bool DebounceTimer::fire(Clock::time_point now) {
    if (!armed || now < deadline) return false;
    armed = false;
    return true;
}
