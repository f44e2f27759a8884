#include "render/ColorMath.h"

#include "support/RGBAPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct OverCase {
    RGBA top;
    RGBA bottom;
    int weight;
    RGBA result;
};

const RGBA brick{200, 100, 50, 255};
const RGBA water{63, 118, 228, 179};

} // namespace

TEST(ColorMath, OverGivesTheWorkedValues) {
    const std::vector<OverCase> cases = {
        {{0, 0, 0, 127}, brick, 255, {199, 99, 49, 255}}, // height gradient at the top
        {{0, 0, 0, 127}, brick, 128, {100, 50, 25, 255}},
        {{0, 0, 0, 128}, brick, 160, {124, 62, 31, 255}}, // height line
        {water, water, 128, {63, 118, 228, 232}},         // water over water
        {water, {0, 0, 0, 0}, 128, water},                // transparent bottom: the top
        {{0, 0, 0, 0}, water, 200, water},                // transparent top: the bottom, unscaled
        {{0, 0, 0, 127}, brick, 0, {0, 0, 0, 255}},       // weight 0 removes the bottom colour
    };
    for (const OverCase& c : cases) {
        EXPECT_EQ(over(c.top, c.bottom, c.weight), c.result)
            << testing::PrintToString(c.top) << " over " << testing::PrintToString(c.bottom) << " weight " << c.weight;
    }
}

TEST(ColorMath, LerpKeepsTheFirstAlpha) {
    EXPECT_EQ(lerp({100, 0, 200, 77}, {0, 100, 0, 255}, 0.5f), (RGBA{50, 50, 100, 77}));
    EXPECT_EQ(lerp({100, 0, 200, 77}, {0, 100, 0, 255}, 0.0f), (RGBA{100, 0, 200, 77}));
}

TEST(ColorMath, RemapSpansTheChunkHeight) {
    EXPECT_EQ(remapHeight(62, -64, 319), 83);
    EXPECT_EQ(remapHeight(-64, -64, 319), 0);
    EXPECT_EQ(remapHeight(319, -64, 319), 255);
    EXPECT_EQ(remapHeight(5, 0, 0), 0);    // one flat height: no range
    EXPECT_EQ(remapHeight(5, 2147483647, -2147483647 - 1), 0); // no sections at all
}

TEST(ColorMath, ChannelsKeepTheirLowByte) {
    EXPECT_EQ(channelOf(255.9f), 255);
    EXPECT_EQ(channelOf(300.0f), 44);
    EXPECT_EQ(channelOf(-1.5f), 255); // -1
    EXPECT_EQ(channelOf(1e20f), 0);   // beyond any int
}
