/*
 * Draws grid lines and markers onto one short row of grass and compares the result as text, one
 * letter per pixel. Each drawing starts from a fresh row, whose outer pixels stay transparent to
 * show what may paint there: markers do, the grid does not.
 */
#include "render/MapOverlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr RGBA grass{100, 200, 40, 255};
// Half of each grass channel, which is what a grid line leaves of the map's colour.
constexpr RGBA darkGrass{50, 100, 20, 255};

// One character per pixel: '.' transparent, 'g' grass, 'd' darkened grass, 'k' black,
// 'w' white, 'r' red, '?' anything else.
std::string pixelText(ImageRow& row) {
    std::string text(row.width(), '.');
    // Only the filled spans are read, each with its end excluded; pixels outside them keep the '.'
    // set above.
    for (const auto& [begin, end] : row.filled())
        for (std::uint32_t x = begin; x < end; ++x) {
            const RGBA p = row.data()[x];
            text[x] = p == RGBA{} ? '.' : p == grass ? 'g' : p == darkGrass ? 'd' : p == RGBA{0, 0, 0, 255} ? 'k'
                      : p == RGBA{255, 255, 255, 255} ? 'w' : p == RGBA{220, 30, 30, 255} ? 'r' : '?';
        }
    return text;
}

// A row of 12 pixels whose pixels 2 .. 9 show grass.
ImageRow grassRow() {
    ImageRow row(12);
    // The arguments are a first pixel and a count, so 2 and 8 cover pixels 2 to 9.
    RGBA* pixels = row.pixels(2, 8);
    for (int i = 0; i < 8; ++i) pixels[i] = grass;
    return row;
}

// blockX is the block under pixel 0, so pixel i shows block blockX + i.
std::string drawn(const MapOverlay& overlay, std::int64_t blockZ, std::int64_t blockX) {
    ImageRow row = grassRow();
    overlay.drawRow(row, blockZ, blockX);
    return pixelText(row);
}

} // namespace

TEST(MapOverlay, TheGridDarkensTheMapAlongEveryNthBlockLine) {
    struct Case {
        const char* what;
        std::int64_t spacing, blockZ, blockX;
        std::string expected;
    };
    // With spacing 4 and blockX -6, pixels 2 and 6 are blocks -4 and 0, so both darken. From 500
    // the row ends at 511, one short of the line at 512.
    const Case cases[] = {
        {"no grid", 0, 0, 0, "..gggggggg.."},
        {"a grid row", 4, 8, 0, "..dddddddd.."},
        {"grid columns", 4, 1, 0, "..ggdgggdg.."},
        {"negative coordinates", 4, -3, -6, "..dgggdggg.."},
        {"a negative grid row", 16, -32, -100, "..dddddddd.."},
        {"spacing wider than the row", 512, 1, 500, "..gggggggg.."},
    };
    for (const Case& c : cases) {
        MapOverlay overlay;
        overlay.gridSpacing = c.spacing;
        EXPECT_EQ(drawn(overlay, c.blockZ, c.blockX), c.expected) << c.what;
    }
}

TEST(MapOverlay, MarkersAreCentredOnTheirBlockAndClippedAtTheEdge) {
    MapOverlay overlay;
    overlay.marks = {{MapMark::Kind::Player, 104, 50}, {MapMark::Kind::Spawn, 111, -7}};
    // The row starts at block x 100: the player's square spans x 101 .. 107, the spawn's
    // cross x 107 .. 115, cut at the row's end (x 111).
    EXPECT_EQ(drawn(overlay, 46, 100), "..gggggggg..") << "above the square";
    EXPECT_EQ(drawn(overlay, 47, 100), ".kkkkkkkgg..");
    EXPECT_EQ(drawn(overlay, 50, 100), ".krrrrrkgg..");
    EXPECT_EQ(drawn(overlay, 53, 100), ".kkkkkkkgg..");
    EXPECT_EQ(drawn(overlay, 54, 100), "..gggggggg..") << "below the square";
    // The cross's top edge spans x 110 .. 112, and the row ends at 111, so two black pixels
    // remain.
    EXPECT_EQ(drawn(overlay, -11, 100), "..ggggggggkk");
    EXPECT_EQ(drawn(overlay, -7, 100), "..gggggkwwww");
    EXPECT_EQ(drawn(overlay, -3, 100), "..ggggggggkk");
    EXPECT_EQ(drawn(overlay, -7, 112), "wwwkgggggg..") << "the cross's east arm in the next region";
}

TEST(MapOverlay, MarkersAreDrawnOverTheGrid) {
    MapOverlay overlay;
    overlay.gridSpacing = 1;
    overlay.marks = {{MapMark::Kind::Player, 5, 0}};
    // Spacing 1 darkens every grass pixel, yet the marker keeps its full colours; only pixel 9,
    // beyond the square, shows the grid.
    EXPECT_EQ(drawn(overlay, 0, 0), "..krrrrrkd..");
}
