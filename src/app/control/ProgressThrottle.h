#pragma once
// Batches progress that arrives from many engine threads, so the interface's counters
// change at most once per `interval` (20 times a second by default). add() sums values and
// passes the sum on when the interval has passed since the last pass; flush() passes on
// whatever is still held back. Thread-safe; the target is called under the throttle's lock.

#include <chrono>
#include <functional>
#include <mutex>

class ProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Target = std::function<void(int)>;

    explicit ProgressThrottle(Target target, std::chrono::duration<float> interval = std::chrono::milliseconds(50),
                              Clock::time_point start = Clock::now());

    void add(int value) { add(value, Clock::now()); }
    void add(int value, Clock::time_point now);
    void flush() { flush(Clock::now()); }
    void flush(Clock::time_point now);

private:
    void pass(Clock::time_point now);

    Target target;
    std::chrono::duration<float> interval;
    Clock::time_point last;
    int sum = 0;
    bool pending = false;
    std::mutex mutex;
};
