/*
 * Resets the progress counts, measures the time since that reset, and ties the queue's four
 * signals to the counts.
 */
#include "app/control/ProgressCounters.h"

#include "app/control/RenderQueue.h"

void ProgressCounters::restart() {
    firstTotal = 0;
    firstDone = 0;
    secondTotal = 0;
    secondDone = 0;
    start = std::chrono::steady_clock::now();
}

float ProgressCounters::elapsedSeconds() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

// The lambdas keep a reference to `counters`, so it must outlive the queue's last emit; main()
// declares it before the queue.
void connectProgressCounters(RenderQueue& queue, ProgressCounters& counters) {
    queue.firstTotal.connect([&counters](int value) { counters.firstTotal = value; });
    queue.secondTotal.connect([&counters](int value) { counters.secondTotal = value; });
    queue.firstAdvance.connect([&counters](int value) { counters.firstDone += value; });
    queue.secondAdvance.connect([&counters](int value) { counters.secondDone += value; });
}
