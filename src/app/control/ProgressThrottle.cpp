/*
 * Sums progress under a mutex and hands the sum to the target once the interval has passed or on a
 * flush.
 */
#include "app/control/ProgressThrottle.h"

ProgressThrottle::ProgressThrottle(Target target, std::chrono::duration<float> interval, Clock::time_point start)
    : target(std::move(target)), interval(interval), last(start) {}

void ProgressThrottle::add(int value, Clock::time_point now) {
    std::lock_guard lock(mutex);
    sum += value;
    if (std::chrono::duration<float>(now - last) >= interval)
        pass(now);
    else
        pending = true;
}

void ProgressThrottle::flush(Clock::time_point now) {
    std::lock_guard lock(mutex);
    if (pending) pass(now);
}

// Needs the mutex held by the caller; a target calling add() here would deadlock.
void ProgressThrottle::pass(Clock::time_point now) {
    target(sum);
    sum = 0;
    last = now;
    pending = false;
}
