/*
 * Checks the arithmetic between window pixels, world blocks and map tiles. A viewport holds a
 * size, a centre in blocks and a scale in pixels per block, and both pointer conversion and tile
 * choice derive from these. Zooming and panning change the centre or scale, so the tests compare
 * what a pixel shows before and after. Tile levels run from 0 downwards, each step doubling the
 * blocks a tile spans.
 */
#include "app/control/MapViewport.h"
#include "support/Viewports.h"

#include <gtest/gtest.h>

namespace {

TEST(MapViewport, PointerToBlockAtEveryScale) {
    struct Case {
        double scale;
        double pointerX, pointerY;
        double blockX, blockZ;
    };
    // A block coordinate is the centre plus the pointer's distance from the middle of the window
    // divided by the scale. For 0.25 and pointer 401, 299 that is 10 + 1 / 0.25 = 14 and -20 - 1 /
    // 0.25 = -24.
    const Case cases[] = {
        {1, 400, 300, 10, -20},      // the centre
        {1, 0, 0, -390, -320},       // one pixel per block
        {8, 408, 300, 11, -20},      // deepest zoom: 8 pixels per block
        {0.25, 401, 299, 14, -24},   // four blocks per pixel
        {1.0 / 64, 0, 300, -25590, -20},
    };
    for (const Case& c : cases) {
        MapViewport view = viewportAt(800, 600, {10, -20}, c.scale);
        BlockPoint block = view.blockAt(c.pointerX, c.pointerY);
        EXPECT_DOUBLE_EQ(block.x, c.blockX) << "scale " << c.scale;
        EXPECT_DOUBLE_EQ(block.z, c.blockZ) << "scale " << c.scale;
        EXPECT_DOUBLE_EQ(view.screenX(block.x), c.pointerX);
        EXPECT_DOUBLE_EQ(view.screenY(block.z), c.pointerY);
    }
}

TEST(MapViewport, ZoomKeepsTheBlockUnderThePointer) {
    MapViewport view = viewportAt(800, 600, {10, -20}, 1);
    BlockPoint before = view.blockAt(123, 456);
    view.zoomAbout(123, 456, 1);
    EXPECT_DOUBLE_EQ(view.scale(), 2);
    EXPECT_DOUBLE_EQ(view.blockAt(123, 456).x, before.x);
    EXPECT_DOUBLE_EQ(view.blockAt(123, 456).z, before.z);
    // Steps are powers of two: from scale 2, three steps out give 2 / 8 = 0.25.
    view.zoomAbout(700, 20, -3);
    EXPECT_DOUBLE_EQ(view.scale(), 0.25);
}

TEST(MapViewport, ZoomStopsAtEightPixelsAndAtTheFittedScale) {
    MapViewport view;
    view.resize(800, 600);
    // The bounds include their last block, so the area is 2400 by 1200. Width needs 800 / 2400 and
    // height would allow 600 / 1200; the smaller scale wins so that both fit.
    view.fit({0, 0, 2399, 1199}, -4);  // 3 blocks per pixel across
    EXPECT_DOUBLE_EQ(view.scale(), 800.0 / 2400);
    EXPECT_DOUBLE_EQ(view.centre().x, 1200);
    EXPECT_DOUBLE_EQ(view.centre().z, 600);
    view.zoomAbout(400, 300, -1);
    EXPECT_DOUBLE_EQ(view.scale(), view.minScale());
    // Twenty doublings would go far past the limit, so the scale is clamped to maxScale.
    view.zoomAbout(400, 300, 20);
    EXPECT_DOUBLE_EQ(view.scale(), MapViewport::maxScale);
}

TEST(MapViewport, PanMovesThePictureByTheDraggedPixels) {
    MapViewport view = viewportAt(800, 600, {0, 0}, 2);
    double before = view.screenX(50);
    view.panByPixels(30, -10);
    EXPECT_DOUBLE_EQ(view.screenX(50), before + 30);
    // Dragging the picture up 10 pixels at scale 2 moves the centre 10 / 2 = 5 blocks towards
    // larger z.
    EXPECT_DOUBLE_EQ(view.centre().z, 5);
}

TEST(MapViewport, LevelForScale) {
    struct Case {
        double scale;
        int level;
    };
    // The level is the base-two logarithm of the scale rounded down, held between the given
    // coarsest level and 0. Scale 0.3 gives about -1.74 and so -2; 1/4096 gives -12, held at -8.
    const Case cases[] = {{8, 0}, {1, 0}, {0.99, -1}, {0.5, -1}, {0.3, -2}, {1.0 / 64, -6}, {1.0 / 4096, -8}};
    for (const Case& c : cases) EXPECT_EQ(MapViewport::levelForScale(c.scale, -8), c.level) << c.scale;
}

TEST(MapViewport, VisibleTilesCoverTheViewportOnly) {
    // 1024 x 512 pixels at one pixel per block, top-left at block (-512, 0): two tiles.
    MapViewport view = viewportAt(1024, 512, {0, 256}, 1);
    std::vector<TileKey> tiles = view.visibleTiles(0);
    // The right and bottom edges both fall on block 512, where the next tiles begin. A tile that
    // is merely touched by the edge is not counted.
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0], (TileKey{0, -1, 0}));
    EXPECT_EQ(tiles[1], (TileKey{0, 0, 0}));

    // Shifted by one block: a third column and a second row come into view.
    view.panByPixels(-1, -1);
    // The view now spans x -511 to 513 and z 1 to 513: columns -1, 0, 1 times rows 0, 1.
    EXPECT_EQ(view.visibleTiles(0).size(), 6u);

    // At level -2 a tile spans 2048 blocks; the same blocks fit in one or two of them.
    MapViewport far = viewportAt(1024, 512, {0, 256}, 0.25);
    for (const TileKey& tile : far.visibleTiles(-2)) EXPECT_EQ(tile.level, -2);
    EXPECT_EQ(far.visibleTiles(-2).front(), (TileKey{-2, -1, -1}));
}

TEST(MapViewport, ParentTileIsTheCoarserTileAround) {
    EXPECT_EQ(MapViewport::parentTile({0, 3, -1}, -5), (TileKey{-1, 1, -1}));
    // Halving rounds down, also below zero: -3 becomes -2, where plain integer division would give
    // -1 and pick the wrong parent.
    EXPECT_EQ(MapViewport::parentTile({0, -2, -3}, -5), (TileKey{-1, -1, -2}));
    // At the coarsest level a tile is its own parent, so a loop climbing through parents needs its
    // own stop.
    EXPECT_EQ(MapViewport::parentTile({-5, 1, 1}, -5), (TileKey{-5, 1, 1}));
    EXPECT_EQ(MapViewport::blocksPerTile(-3), 4096);
}

}  // namespace
