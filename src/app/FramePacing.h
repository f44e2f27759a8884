#pragma once
// The frame loop redraws about 20 times a second: after each frame it sleeps 50 ms on
// a monotonic clock, so a changed wall clock cannot stall or hurry it. While a mouse
// button is held (dragging the map, a slider) it sleeps only 10 ms, so that what follows
// the pointer moves smoothly.

#include <chrono>

inline constexpr std::chrono::milliseconds framePause{50};
inline constexpr std::chrono::milliseconds heldFramePause{10};

void sleepAfterFrame(std::chrono::milliseconds pause = framePause);
