/*
 * Checks the shading that gives a drawn tile its relief. shade moves a pixel's colour by a slope
 * number, which shadeTileInside and shadeTileSides derive from the height steps to the west and
 * north neighbours. The inside needs only the tile's own heights, while the west column and north
 * row wait for the tiles beyond. Pixels are changed in place, so each may be shaded only once.
 */
#include "render/Relief.h"

#include "support/RGBAPrinter.h"

#include <gtest/gtest.h>

TEST(ReliefShade, BrightensRisingSlopesDarkensFallingOnesAndSaturates) {
    struct Case {
        int s;
        RGBA expected;
    };
    const RGBA pixel{100, 150, 200, 77};
    // At 24 the change is complete: a channel has gone three tenths of the way to 255 (100 + 155 x
    // 0.3 = 146.5, kept as 146). At -24 six tenths of it are left, 100 becoming 60.
    const Case cases[] = {
        {0, {100, 150, 200, 77}},  {1, {113, 159, 205, 77}},   {-1, {89, 133, 177, 77}},
        {2, {123, 165, 208, 77}},  {-2, {81, 121, 161, 77}},   {24, {146, 181, 216, 77}},
        {100, {146, 181, 216, 77}}, {-24, {60, 90, 120, 77}}, {-1000, {60, 90, 120, 77}},
    };
    for (const Case& c : cases) EXPECT_EQ(shade(pixel, c.s), c.expected) << "s = " << c.s;
}

TEST(ReliefShade, GrowsWithTheSlopeAndKeepsBlackWhiteAndTransparentPixels) {
    const RGBA gray{128, 128, 128, 255};
    for (int s = 1; s < 30; ++s) {
        EXPECT_GE(shade(gray, s + 1).r, shade(gray, s).r) << s;
        EXPECT_LE(shade(gray, -s - 1).r, shade(gray, -s).r) << s;
    }
    EXPECT_EQ(shade(RGBA{}, 5), (RGBA{62, 62, 62, 0})) << "only the colour channels move";
    EXPECT_EQ(shade(RGBA{255, 255, 255, 255}, 7), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(shade(RGBA{0, 0, 0, 255}, -7), (RGBA{0, 0, 0, 255}));
}

TEST(ReliefTile, ShadesTheInsideFromItsOwnHeightsAndLeavesTheSidesForLater) {
    // 3 x 3 heights, row-major; the middle column of the last row is not drawn.
    const std::int16_t heights[9] = {5, 5, 5, 5, 6, 5, 5, noHeight, 4};
    const RGBA gray{128, 128, 128, 255};
    RGBA pixels[9];
    std::fill(std::begin(pixels), std::end(pixels), gray);
    shadeTileInside(pixels, heights, 3);
    EXPECT_EQ(pixels[0], gray) << "west column and north row wait for the tiles beyond";
    EXPECT_EQ(pixels[3], gray);
    // Height 6 is 1 above its west and 1 above its north neighbour: 1 + 1 = 2.
    EXPECT_EQ(pixels[4], shade(gray, 2));
    EXPECT_EQ(pixels[5], shade(gray, -1));
    EXPECT_EQ(pixels[7], gray) << "not drawn";
    EXPECT_EQ(pixels[8], shade(gray, -1)) << "the west neighbour is not drawn: its term is 0";

    const TileBorder border = tileBorder(heights, 3);
    EXPECT_EQ(border.side(), 3);
    // Three heights per side, so each corner appears twice.
    const std::vector<std::int16_t> westNorthEastSouth{5, 5, 5, 5, 5, 5, 5, 5, 4, 5, noHeight, 4};
    EXPECT_EQ(border.heights, westNorthEastSouth);

    // The tile to the west stands 2 lower everywhere; nothing is drawn to the north.
    const std::int16_t westEast[3] = {3, 3, 3};
    shadeTileSides([&pixels](int x, int z) { return &pixels[z * 3 + x]; }, border, {westEast, nullptr}, true, true);
    EXPECT_EQ(pixels[0], shade(gray, 2));
    EXPECT_EQ(pixels[3], shade(gray, 2));
    EXPECT_EQ(pixels[1], gray) << "north row: the north term is 0 and the west one is flat";
}
