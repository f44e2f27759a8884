#pragma once
// Wall-clock timing of one processing stage, on the monotonic clock.

#include <chrono>
#include <utility>

// Calls `callable` `repetitions` times and returns the mean time per call in milliseconds.
template <typename Callable> double timeIt(Callable&& callable, int repetitions = 1) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) callable();
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return repetitions > 0 ? elapsed.count() / repetitions : 0.0;
}
