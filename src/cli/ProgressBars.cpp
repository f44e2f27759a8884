/*
 * Draws two counters as one terminal line that a background thread rewrites until finish() stops
 * it. Other threads change only the atomic counters; the mutex guards the finished flag.
 */
#include "cli/ProgressBars.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string bar(const char* label, int done, int total) {
    constexpr int width = 24;
    // A total of 0 shows an empty bar, and overshoot stops at full. 50 of 200 gives 0.25: 6 of 24
    // marks and 25%.
    double fraction = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 0.0;
    int filled = static_cast<int>(fraction * width);
    return fmt::format("{} [{}{}] {:3d}% {}/{}", label, std::string(filled, '#'), std::string(width - filled, '.'),
                       static_cast<int>(fraction * 100), done, total);
}

} // namespace

ProgressBars::ProgressBars(bool enabled) : enabled(enabled) {
    if (!enabled) return;
    drawer = std::thread([this] {
        std::unique_lock lock(mutex);
        while (!finished) {
            draw();
            // Waiting releases the mutex, which lets finish() set the flag and cut the pause
            // short.
            wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    });
}

ProgressBars::~ProgressBars() { finish(); }

void ProgressBars::finish() {
    {
        std::lock_guard lock(mutex);
        if (finished) return;
        finished = true;
    }
    wake.notify_all();
    // Joined after the lock is released, since the thread needs the mutex to leave its wait. The
    // last draw then has no rival writer.
    if (drawer.joinable()) drawer.join();
    if (enabled) {
        draw();
        std::fputc('\n', stderr);
    }
}

void ProgressBars::draw() const {
    std::string line = bar("Chunks", firstDone, firstTotal) + "  " + bar("Image", secondDone, secondTotal);
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    std::fflush(stderr);
}
