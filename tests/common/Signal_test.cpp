/*
 * Checks that emit passes its value to the connected callbacks in the order they were connected,
 * and does nothing when there are none.
 */
#include "common/Signal.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Signal, CallsEveryCallbackInConnectionOrder) {
    Signal<int> signal;
    std::vector<int> calls;
    signal.connect([&](int value) { calls.push_back(value); });
    signal.connect([&](int value) { calls.push_back(value * 10); });
    signal.emit(3);
    EXPECT_EQ(calls, (std::vector<int>{3, 30}));
}

TEST(Signal, WithoutCallbacksDoesNothing) {
    Signal<> signal;
    signal.emit();
}
