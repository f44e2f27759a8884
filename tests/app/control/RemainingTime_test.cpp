/*
 * Checks how two progress shares and the elapsed seconds become a remaining-time text, and how a
 * share is worked out from a done count and a total. One parameterized test runs over a table of
 * cases; a plain test covers the shares.
 */
#include "app/control/RemainingTime.h"

#include <gtest/gtest.h>

namespace {

struct EstimateCase {
    float first;
    float second;
    float elapsed;
    const char* expected;
};

class RemainingTime : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(RemainingTime, IsShownAsMinutesOrHours) {
    const EstimateCase& c = GetParam();
    EXPECT_EQ(remainingTimeText(c.first, c.second, c.elapsed), c.expected);
}

// The values fit elapsed * (1 - p) / p with p the mean of both shares: 0.5 and 0 give p = 0.25, so
// 1200 s leave 3600 s. The last row is held at 999999999 s.
INSTANTIATE_TEST_SUITE_P(Estimates, RemainingTime,
                         ::testing::Values(EstimateCase{0.5f, 0.5f, 60.0f, "01:00"},
                                           EstimateCase{0.25f, 0.25f, 1800.0f, "01:30:00"},
                                           EstimateCase{1.0f, 0.0f, 30.0f, "00:30"},
                                           EstimateCase{0.5f, 0.0f, 1200.0f, "01:00:00"},
                                           EstimateCase{0.0f, 0.0f, 10.0f, "00:00"},  // nothing done yet
                                           EstimateCase{0.5f, 0.5f, 0.0f, "00:00"},   // no time passed
                                           EstimateCase{1.0f, 1.0f, 42.0f, "00:00"},  // finished
                                           EstimateCase{3.0f, 1.0f, 42.0f, "00:00"},  // totals announced too small
                                           EstimateCase{1e-9f, 1e-9f, 1e6f, "277777:46:39"}));

TEST(ProgressFraction, IsZeroWhileTheTotalIsUnknown) {
    EXPECT_EQ(progressFraction(0, 0), 0.0f);
    EXPECT_EQ(progressFraction(5, 0), 0.0f);
    EXPECT_EQ(progressFraction(5, -1), 0.0f);
    EXPECT_FLOAT_EQ(progressFraction(1, 4), 0.25f);
}

} // namespace
