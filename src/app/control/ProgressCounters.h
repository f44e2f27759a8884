#pragma once
// The four numbers the progress window shows, written by the render queue's thread (or
// the engine's threads) and read by the main thread, plus the time Render was pressed.
// The two numbers of a pair may come from different moments.

#include <atomic>
#include <chrono>

class RenderQueue;

struct ProgressCounters {
    std::atomic<int> firstTotal = 0;
    std::atomic<int> firstDone = 0;
    std::atomic<int> secondTotal = 0;
    std::atomic<int> secondDone = 0;
    std::chrono::steady_clock::time_point start{};

    // Zero counts, and the start time set to now.
    void restart();
    float elapsedSeconds() const;
};

// Totals are stored, advances added.
void connectProgressCounters(RenderQueue& queue, ProgressCounters& counters);
