// The arithmetic of the picture options: the 2 x 2 average of downscaled pictures, the
// halving of streamed rows, the area and background texts and the background blend.

#include "render/BlockArea.h"
#include "render/PictureBackground.h"
#include "render/PixelAverage.h"
#include "render/RowHalving.h"

#include "support/RGBAPrinter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const RGBA none{};
const RGBA red{255, 0, 0, 255};
const RGBA blue{0, 0, 255, 255};

// One call of averageOfFour and what it must give: a and b are the upper pair of the 2 x 2 block,
// c and d the lower pair.
struct AverageCase {
    RGBA a, b, c, d;
    RGBA average;
};

} // namespace

// Colours count by their alpha, so an edge against transparency keeps its colour.
TEST(PixelAverage, AveragesColoursWeightedByAlpha) {
    // Colour sums are divided by the sum of the alphas, and both divisions round to nearest. In
    // the fifth row red is (200 x 100 + 0 x 50 + 75) / 150 = 133, green and blue are 10075 / 150 =
    // 67 and alpha is (150 + 2) / 4 = 38.
    const std::vector<AverageCase> cases = {
        {none, none, none, none, none},
        {red, red, red, red, red},
        {red, none, none, none, {255, 0, 0, 64}},        // alpha (255 + 2) / 4
        {red, blue, none, none, {128, 0, 128, 128}},     // (255 x 255 + 255) / 510 = 128
        {{200, 100, 0, 100}, {0, 0, 200, 50}, none, none, {133, 67, 67, 38}},
        {{10, 20, 30, 1}, none, none, none, {10, 20, 30, 0}}, // alpha rounds to 0, colour kept
        {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 254}, {128, 128, 128, 255}},
    };
    for (const AverageCase& c : cases) {
        EXPECT_EQ(averageOfFour(c.a, c.b, c.c, c.d), c.average)
            << testing::PrintToString(c.a) << testing::PrintToString(c.b) << testing::PrintToString(c.c)
            << testing::PrintToString(c.d);
    }
}

// The third column has no partner, so output 1 averages two blue pixels with two transparent ones:
// alpha is (510 + 2) / 4 = 128, and the blue stays full because transparent pixels carry no
// weight.
TEST(PixelAverage, HalvingAnOddRowTreatsTheMissingPixelsAsTransparent) {
    const std::vector<RGBA> top = {red, red, blue};
    const std::vector<RGBA> bottom = {red, red, blue};
    std::vector<RGBA> output(2);
    halveRows(top.data(), bottom.data(), top.size(), output.data());
    EXPECT_EQ(output[0], red);
    EXPECT_EQ(output[1], (RGBA{0, 0, 255, 128}));
}

// Each output pixel is the average of the averages of its four 2 x 2 quarters, and rows
// come out only after every `scale` rows.
TEST(RowHalving, AveragesBlocksByRepeatedHalving) {
    constexpr std::size_t width = 7; // two output pixels, the second with a missing column
    // The fixed seed gives the same rows on each run. Alphas come out as 0, 127 or 254, which
    // mixes ignored pixels with differently weighted ones.
    std::mt19937 random(3);
    std::vector<std::vector<RGBA>> rows(4, std::vector<RGBA>(width));
    for (auto& row : rows)
        for (RGBA& pixel : row)
            pixel = RGBA{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                         static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() % 3 * 127)};
    RowHalving halving(width, 4);
    ASSERT_EQ(halving.outputWidth(), 2u);
    const RGBA* output = nullptr;
    for (int i = 0; i < 4; ++i) {
        // The pointer stays null until the fourth row completes the block; the last one returned
        // is read after the loop.
        output = halving.add(rows[i].data());
        EXPECT_EQ(output == nullptr, i < 3);
    }
    // Column 7 lies past the row and reads as transparent, so quarter(6, z) averages two real
    // pixels with two missing ones.
    auto at = [&](std::size_t x, std::size_t z) { return x < width ? rows[z][x] : none; };
    for (std::size_t pixel = 0; pixel < 2; ++pixel) {
        auto quarter = [&](std::size_t x, std::size_t z) {
            return averageOfFour(at(x, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
        };
        const std::size_t x = pixel * 4;
        // Averaging twice matters because each stage rounds to whole numbers: a single average
        // over all 16 pixels could differ by a rounding step.
        EXPECT_EQ(output[pixel], averageOfFour(quarter(x, 0), quarter(x + 2, 0), quarter(x, 2), quarter(x + 2, 2)))
            << "pixel " << pixel;
    }
}

TEST(RowHalving, ScaleOnePassesRowsThrough) {
    const std::vector<RGBA> row = {red, none, blue};
    // With scale 1 there is no second row to wait for, so the first add already returns a row, as
    // wide as the input.
    RowHalving halving(row.size(), 1);
    const RGBA* output = halving.add(row.data());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(std::vector<RGBA>(output, output + 3), row);
}

TEST(PictureScale, PowersOfTwoUpTo64) {
    for (int scale : {1, 2, 4, 8, 16, 32, 64}) EXPECT_TRUE(isPictureScale(scale)) << scale;
    // 6 and 48 are even but not powers of two; 128 is the first power past the limit.
    for (int scale : {-2, 0, 3, 6, 48, 128}) EXPECT_FALSE(isPictureScale(scale)) << scale;
}

TEST(BlockArea, ParsesCornersInAnyOrder) {
    struct Case {
        const char* text;
        BlockArea area;
    };
    // The x pair and the z pair are sorted separately: -100,20,30,-40 has x values -100 and 30 and
    // z values 20 and -40, which become {-100, -40, 30, 20}. Equal corners give an area of one
    // block.
    const std::vector<Case> cases = {
        {"0,0,15,15", {0, 0, 15, 15}},
        {"15,15,0,0", {0, 0, 15, 15}},
        {"-100,20,30,-40", {-100, -40, 30, 20}},
        {"5,5,5,5", {5, 5, 5, 5}},
        {"-30000000,-30000000,30000000,30000000", {-30000000, -30000000, 30000000, 30000000}},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<BlockArea> area = parseBlockArea(c.text, error);
        ASSERT_TRUE(area) << c.text << ": " << error;
        EXPECT_EQ(*area, c.area) << c.text;
    }
}

TEST(BlockArea, RefusesWhatIsNotFourCoordinates) {
    // Exactly four plain whole numbers pass, without spaces, plus signs or fractions. 30000001 is
    // one past the largest coordinate accepted above, and 99999999999 does not fit into 32 bits.
    for (const char* text : {"", "1,2,3", "1,2,3,4,5", "1,2,3,", ",1,2,3", "a,b,c,d", "1, 2,3,4", "1;2;3;4",
                             "1.5,2,3,4", "+1,2,3,4", "1,2,3,30000001", "99999999999,0,0,0"}) {
        // A fresh string for each text, so a message left by an earlier refusal cannot stand in
        // for a missing one.
        std::string error;
        EXPECT_FALSE(parseBlockArea(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Floor division: block -1 lies in chunk -1 and region -1.
TEST(BlockArea, TouchesChunksAndRegionsAtNegativeCoordinates) {
    // x runs from -1 to 0 and z from -17 to 511, both ends included. -17 / 16 floors to chunk -2
    // and 511 / 16 to chunk 31; at 512 blocks to a region, z spans regions -1 and 0.
    const BlockArea area{-1, -17, 0, 511};
    EXPECT_TRUE(area.touchesChunk(-1, -2));
    EXPECT_TRUE(area.touchesChunk(0, 31));
    EXPECT_FALSE(area.touchesChunk(-1, -3));
    EXPECT_FALSE(area.touchesChunk(1, 0));
    EXPECT_FALSE(area.touchesChunk(0, 32));
    EXPECT_TRUE(area.touchesRegion(-1, -1));
    EXPECT_TRUE(area.touchesRegion(0, 0));
    EXPECT_FALSE(area.touchesRegion(0, 1));
    EXPECT_FALSE(area.touchesRegion(-2, 0));
}

TEST(PictureBackground, ParsesSixHexDigits) {
    std::string error;
    EXPECT_EQ(parseBackground("1E90ff", error), (RGBA{0x1E, 0x90, 0xFF, 255}));
    EXPECT_EQ(parseBackground("000000", error), (RGBA{0, 0, 0, 255}));
    // Length alone does not decide: #1E90F and 0x1E90 have six characters, but not six hex digits.
    for (const char* text : {"", "12345", "1234567", "#1E90F", "#1E90FF", "GGGGGG", "1E 90F", "0x1E90"}) {
        EXPECT_FALSE(parseBackground(text, error)) << text;
    }
}

TEST(PictureBackground, TransparentPixelsTakeItAndPartlyTransparentOnesBlendOverIt) {
    const RGBA background{0, 100, 200, 255};
    EXPECT_EQ(overBackground(none, background), background);
    // The colour stored under alpha 0 must not show through.
    EXPECT_EQ(overBackground({7, 8, 9, 0}, background), background);
    EXPECT_EQ(overBackground(red, background), red);
    // (255 x 128 + 0 x 127 + 127) / 255 = 128; (0 x 128 + 100 x 127 + 127) / 255 = 50
    EXPECT_EQ(overBackground({255, 0, 255, 128}, background), (RGBA{128, 50, 228, 255}));
}
