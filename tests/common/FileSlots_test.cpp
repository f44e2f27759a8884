/*
 * Checks that a FileSlot takes one permit from the shared count and gives it back at the end of
 * its scope, and that taking one blocks while none is left.
 */
#include "common/FileSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(FileSlots, GuardReturnsItsPermit) {
    int before = availableFileSlots();
    {
        FileSlot slot;
        EXPECT_EQ(availableFileSlots(), before - 1);
    }
    EXPECT_EQ(availableFileSlots(), before);
}

TEST(FileSlots, WaitsWhileNoPermitIsLeft) {
    int taken = availableFileSlots();
    for (int i = 0; i < taken; ++i) acquireFileSlot();
    std::atomic<bool> acquired = false;
    std::thread waiter([&] {
        FileSlot slot;
        acquired = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired);
    releaseFileSlot();
    waiter.join();
    EXPECT_TRUE(acquired);
    // Starts at 1 because one permit was already released to let the waiter through.
    for (int i = 1; i < taken; ++i) releaseFileSlot();
    EXPECT_EQ(availableFileSlots(), taken);
}
