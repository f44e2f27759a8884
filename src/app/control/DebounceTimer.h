#pragma once
// Waits for input to settle: arm() on every change, fire() once per frame; fire() is true
// once, when `delay` has passed since the last arm(). Times come from the monotonic clock;
// the overloads taking a time point let callers (and tests) supply "now".

#include <chrono>

class DebounceTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit DebounceTimer(std::chrono::nanoseconds delay = std::chrono::milliseconds(500)) : delay(delay) {}

    void arm() { arm(Clock::now()); }
    void arm(Clock::time_point now);
    bool fire() { return fire(Clock::now()); }
    bool fire(Clock::time_point now);

    // Forgets an arm() that has not fired yet.
    void cancel() { armed = false; }
    bool isArmed() const { return armed; }

private:
    std::chrono::nanoseconds delay;
    Clock::time_point deadline = Clock::time_point::min();
    bool armed = false;
};
