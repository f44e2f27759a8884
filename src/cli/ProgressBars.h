#pragma once
// Two progress bars on standard error, redrawn in place about ten times a second by a
// thread of their own: the first channel (chunks read and decoded) and the second
// (chunks composed into the picture). Drawn only when standard error is a terminal.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class ProgressBars {
public:
    // Draws nothing when `enabled` is false; the counters still count.
    explicit ProgressBars(bool enabled);
    // Draws the final state, ends the line and joins the drawing thread.
    ~ProgressBars();
    ProgressBars(const ProgressBars&) = delete;
    ProgressBars& operator=(const ProgressBars&) = delete;

    std::atomic<int> firstTotal = 0;
    std::atomic<int> firstDone = 0;
    std::atomic<int> secondTotal = 0;
    std::atomic<int> secondDone = 0;

    void finish();

private:
    void draw() const;

    bool enabled;
    bool finished = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::thread drawer;
};
