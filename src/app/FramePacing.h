#pragma once
// The frame loop redraws about 20 times a second: after each frame it sleeps 50 ms on
// a monotonic clock, so a changed wall clock cannot stall or hurry it.

#include <chrono>

inline constexpr std::chrono::milliseconds framePause{50};

void sleepAfterFrame(std::chrono::milliseconds pause = framePause);
