/*
 * Checks that a throttle sums small progress steps and hands its target one sum per interval. The
 * first two tests pass made-up times counted from t0, so they need no sleeping; the last uses the
 * real clock and four threads. A target collects what comes through, and the tests compare that
 * with the steps added.
 */
#include "app/control/ProgressThrottle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = ProgressThrottle::Clock;

// The target keeps a pointer to this object, so it must outlive the throttle and stay where it is.
struct Received {
    std::vector<int> values;
    ProgressThrottle::Target target() {
        return [this](int value) { values.push_back(value); };
    }
};

TEST(ProgressThrottle, BatchesAddsWithinTheIntervalAndPassesTheSumAfterIt) {
    Received received;
    const auto t0 = Clock::now();
    ProgressThrottle throttle(received.target(), 50ms, t0);
    throttle.add(1, t0 + 10ms);
    throttle.add(2, t0 + 20ms);
    EXPECT_TRUE(received.values.empty());
    // Exactly 50 ms after t0 already counts as due: 1 + 2 + 3 arrive as one 6.
    throttle.add(3, t0 + 50ms);
    EXPECT_EQ(received.values, std::vector<int>{6});
    // The interval counts again from the last pass.
    throttle.add(4, t0 + 90ms);
    EXPECT_EQ(received.values, std::vector<int>{6});
    throttle.add(5, t0 + 100ms);
    EXPECT_EQ(received.values, (std::vector<int>{6, 9}));
}

TEST(ProgressThrottle, FlushPassesOnlyWhatIsHeldBack) {
    Received received;
    const auto t0 = Clock::now();
    ProgressThrottle throttle(received.target(), 50ms, t0);
    throttle.flush(t0 + 1ms);
    EXPECT_TRUE(received.values.empty());
    throttle.add(7, t0 + 2ms);
    throttle.flush(t0 + 3ms);
    throttle.flush(t0 + 4ms);
    EXPECT_EQ(received.values, std::vector<int>{7});
    throttle.add(1, t0 + 100ms); // passed at once: nothing left for flush
    throttle.flush(t0 + 101ms);
    EXPECT_EQ(received.values, (std::vector<int>{7, 1}));
}

// Engine threads add at the same time; after the final flush nothing is lost.
TEST(ProgressThrottle, ConcurrentAddsSumUpExactly) {
    // Atomic because the target may run on whichever thread's add finds the interval over.
    std::atomic<long> total = 0;
    std::atomic<int> calls = 0;
    ProgressThrottle throttle([&](int value) {
        total += value;
        ++calls;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&throttle] {
            for (int i = 0; i < 20000; ++i) throttle.add(1);
        });
    for (auto& thread : threads) thread.join();
    throttle.flush();
    EXPECT_EQ(total, 80000);
    EXPECT_LT(calls, 80000);
}

} // namespace
