#include "render/OverCache.h"

#include "render/ColorMath.h"
#include "support/RGBAPrinter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(OverCache, GivesWhatOverComputesWhileSlotsAreReused) {
    // Few enough colours that pairs repeat, enough that they evict each other's slots;
    // the first lookup is the pair every slot starts with.
    const std::vector<RGBA> colors = {{0, 0, 0, 0},       {63, 118, 228, 179}, {63, 118, 228, 232},
                                      {200, 220, 230, 64}, {125, 125, 125, 255}, {1, 2, 3, 1},
                                      {255, 255, 255, 254}, {90, 40, 10, 128},   {0, 0, 0, 255}};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, colors.size() - 1);
    OverCache cache;
    EXPECT_EQ(cache.over({}, {}), over({}, {}, 128));
    for (int i = 0; i < 5000; ++i) {
        RGBA top = colors[pick(random)];
        RGBA bottom = colors[pick(random)];
        ASSERT_EQ(cache.over(top, bottom), over(top, bottom, 128))
            << testing::PrintToString(top) << " over " << testing::PrintToString(bottom);
        top = cache.over(top, bottom); // chained, as "blend" composites
        ASSERT_EQ(cache.over(top, bottom), over(top, bottom, 128));
    }
}

TEST(OverCache, RepeatedOverGivesTheChainOfOvers) {
    // Runs shorter and longer than the kept results, pairs that share and evict the run
    // slots, and a run that picks up where a shorter one of the same pair ended.
    const std::vector<RGBA> colors = {{63, 118, 228, 179}, {145, 183, 253, 159}, {200, 220, 230, 64},
                                      {0, 0, 0, 0},        {60, 140, 40, 200},   {1, 2, 3, 1}};
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pick(0, colors.size() - 1);
    std::uniform_int_distribution<int> length(1, 150);
    OverCache cache;
    for (int i = 0; i < 2000; ++i) {
        RGBA top = colors[pick(random)];
        RGBA bottom = colors[pick(random)];
        int times = length(random);
        RGBA expected = top;
        for (int step = 0; step < times; ++step) expected = over(expected, bottom, 128);
        ASSERT_EQ(cache.overRepeated(top, bottom, times), expected)
            << testing::PrintToString(top) << " under " << testing::PrintToString(bottom) << " " << times << " times";
    }
    EXPECT_EQ(cache.overRepeated(colors[0], colors[1], 0), colors[0]);
}
