/*
 * Invented instants are passed to arm and fire, so the tests check a one-shot delay without
 * sleeping.
 */
#include "app/control/DebounceTimer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = DebounceTimer::Clock;

TEST(DebounceTimer, NeverFiresUnlessArmed) {
    DebounceTimer timer;
    const auto t0 = Clock::now();
    EXPECT_FALSE(timer.fire(t0));
    EXPECT_FALSE(timer.fire(t0 + 10s));
}

TEST(DebounceTimer, FiresOnceWhenTheDelayHasPassed) {
    DebounceTimer timer(500ms);
    const auto t0 = Clock::now();
    timer.arm(t0);
    EXPECT_FALSE(timer.fire(t0 + 499ms));
    EXPECT_TRUE(timer.fire(t0 + 500ms));
    EXPECT_FALSE(timer.fire(t0 + 501ms));
    EXPECT_FALSE(timer.fire(t0 + 10s));
}

// Typing a path key by key: each change re-arms, so one load starts 500 ms after the last.
TEST(DebounceTimer, EveryArmRestartsTheDelay) {
    DebounceTimer timer(500ms);
    const auto t0 = Clock::now();
    int fired = 0;
    for (int key = 0; key < 5; ++key) {
        timer.arm(t0 + key * 300ms);
        // Keys come at 0, 300, 600, 900 and 1200 ms. At 599 ms the first arm alone would have been
        // due since 500 ms, so a true here would mean that the second arm had not restarted the
        // wait.
        fired += timer.fire(t0 + key * 300ms + 299ms);
    }
    const auto lastKey = t0 + 4 * 300ms;
    // Steps of 50 ms reach 1700 ms, 500 ms after the last key.
    for (auto frame = lastKey; frame < lastKey + 2s; frame += 50ms) fired += timer.fire(frame);
    EXPECT_EQ(fired, 1);
}

} // namespace
