/*
 * Blocks the calling thread until a deadline, sleeping again after an early wake-up.
 */
#include "app/FramePacing.h"

#include <thread>

void sleepAfterFrame(std::chrono::milliseconds pause) {
    const auto wakeTime = std::chrono::steady_clock::now() + pause;
    while (std::chrono::steady_clock::now() < wakeTime) std::this_thread::sleep_until(wakeTime);
}
