/*
 * Tries to start SDL video up to five times with growing pauses, and takes a start without visible
 * windows as a failure.
 */
#include "app/VideoStart.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace {

constexpr int attempts = 5;
constexpr std::chrono::milliseconds firstPause{100}; // then 200, 300 and 400 ms

// SDL's fallbacks when no display answers: they draw off screen or nowhere.
bool showsWindows(std::string_view driver) { return driver != "offscreen" && driver != "dummy" && driver != "evdev"; }

bool startOnScreen() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    // A driver named by the user is accepted even if it shows no windows.
    if (chosen != nullptr && *chosen != '\0') return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && showsWindows(driver)) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Set after the shutdown, so that this is the message the caller reads.
    SDL_SetError("no display answered (is DISPLAY or WAYLAND_DISPLAY set?)");
    return false;
}

} // namespace

bool startVideo() {
    for (int attempt = 1;; ++attempt) {
        if (startOnScreen()) return true;
        // Returns without another pause, leaving the last attempt's SDL error.
        if (attempt == attempts) return false;
        spdlog::warn("The video start failed, trying again: {}", SDL_GetError());
        std::this_thread::sleep_for(firstPause * attempt);
    }
}
