/*
 * Checks the arithmetic of the web map's tile pyramid and the pixel averaging that builds one
 * level from the next. Each level down halves the tile coordinates, rounding towards minus
 * infinity, and doubles the blocks a tile covers. Halving a picture follows the same scheme: a
 * child tile is reduced to one quarter of its parent, each parent pixel being the alpha-weighted
 * average of four child pixels.
 */
#include "render/PixelAverage.h"
#include "render/web/TileAddress.h"
#include "render/web/TileLevels.h"
#include "support/RGBAPrinter.h"

#include <gtest/gtest.h>

#include <vector>

// The parent of x = -3 is -2, where C++ integer division would give -1. With plain division tile
// -1 would also fall into parent 0, together with tiles 0 and 1.
TEST(TileAddress, ParentsRoundTowardsMinusInfinity) {
    struct Case {
        TileAddress tile;
        TileAddress parent;
    };
    for (const Case& c : std::vector<Case>{{{0, 0, 0}, {-1, 0, 0}},
                                           {{0, 1, 1}, {-1, 0, 0}},
                                           {{0, -1, -1}, {-1, -1, -1}},
                                           {{0, -2, 3}, {-1, -1, 1}},
                                           {{0, -3, -4}, {-1, -2, -2}},
                                           {{-3, -5, 5}, {-4, -3, 2}}}) {
        EXPECT_EQ(parentTile(c.tile), c.parent) << c.tile.level << " " << c.tile.x << " " << c.tile.y;
        TileAddress children[4];
        childTiles(c.parent, children);
        // The children are searched instead of compared by position, so their order is left open.
        EXPECT_NE(std::find(std::begin(children), std::end(children), c.tile), std::end(children));
        for (TileAddress child : children) EXPECT_EQ(parentTile(child), c.parent);
    }
}

TEST(TileAddress, ATileCoversItsBlocksAtEveryLevel) {
    EXPECT_EQ(firstBlockOf({0, -1, 2}), glm::i64vec2(-512, 1024)) << "level 0: one region";
    EXPECT_EQ(firstBlockOf({-1, -1, 0}), glm::i64vec2(-1024, 0));
    EXPECT_EQ(firstBlockOf({-3, 1, -1}), glm::i64vec2(4096, -4096));
    // 512 blocks at level 0, doubled three times.
    EXPECT_EQ(blocksPerTile(-3), 4096);
    // Block -1 lies in tile -1 at every level, block 0 in tile 0.
    for (int level = 0; level >= -8; --level) {
        TileAddress west{level, -1, -1};
        EXPECT_EQ(firstBlockOf(west).x + blocksPerTile(level), 0);
    }
}

// Tiles -1 and 0 keep their numbers at every level down, so a world on both sides of the origin
// never shrinks to one tile; the four around the origin are accepted instead. For x from -5 to 0
// the lowest tile goes -5, -3, -2, -1, which gives level -3. For x from 0 to 138, 138 / 128 is
// still 1 and 138 / 256 is 0, hence level -8.
TEST(TileAddress, LevelsGoDownUntilTheWorldFitsInOneTileOrTheFourAtTheOrigin) {
    struct Case {
        glm::ivec2 lowest;
        glm::ivec2 highest;
        int level;
    };
    for (const Case& c : std::vector<Case>{{{3, 3}, {3, 3}, 0},
                                           {{-1, -1}, {0, 0}, 0},
                                           {{1, 0}, {2, 0}, -2},
                                           {{-1, 0}, {2, 1}, -2},
                                           {{-3, 0}, {0, 0}, -2},
                                           {{-4, 0}, {0, 0}, -2},
                                           {{-5, 0}, {0, 0}, -3},
                                           {{0, 0}, {138, 31}, -8},
                                           {{-60000, -60000}, {60000, 60000}, -16}}) {
        EXPECT_EQ(levelHoldingAll(c.lowest, c.highest), c.level)
            << c.lowest.x << "," << c.lowest.y << " to " << c.highest.x << "," << c.highest.y;
    }
}

TEST(TileAddress, PathsNameLevelColumnAndRow) {
    EXPECT_EQ(tilePath("out", {-2, -3, 4}), "out/tiles/-2/-3/4.png");
    struct Case {
        const char* relative;
        bool valid;
        TileAddress tile;
    };
    // "1/0/0.png" is well formed but refused for its level, which lies above 0.
    for (const Case& c : std::vector<Case>{{"0/-1/2.png", true, {0, -1, 2}},
                                           {"-5/7/-8.png", true, {-5, 7, -8}},
                                           {"1/0/0.png", false, {}},
                                           {"0/0/0.jpg", false, {}},
                                           {"0/0/x.png", false, {}},
                                           {"0/0.png", false, {}},
                                           {"0/0/0/0.png", false, {}},
                                           {"notes.txt", false, {}}}) {
        TileAddress tile;
        EXPECT_EQ(tileFromRelativePath(c.relative, tile), c.valid) << c.relative;
        // The tile is compared for valid paths only; what a refused path leaves in it is not laid
        // down here.
        if (c.valid) EXPECT_EQ(tile, c.tile) << c.relative;
    }
}

TEST(PixelAverage, AlphaWeightsTheColoursAndRoundsToNearest) {
    constexpr RGBA none{};
    struct Case {
        RGBA a, b, c, d;
        RGBA average;
    };
    // In the second case the alphas add up to 340, so alpha is 340 / 4 = 85, red 255 * 255 / 340 =
    // 191 and blue 255 * 85 / 340 = 64. Colours under alpha 0 count for nothing, and four such
    // pixels give an all-zero one. In the third case alpha 1 / 4 rounds to 0 but the colour
    // survives.
    for (const Case& c : std::vector<Case>{
             {{255, 0, 0, 255}, none, none, none, {255, 0, 0, 64}},
             {{255, 0, 0, 255}, {0, 0, 255, 85}, none, none, {191, 0, 64, 85}},
             {{10, 20, 30, 1}, none, none, none, {10, 20, 30, 0}},
             {{200, 100, 50, 255}, {100, 50, 25, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {139, 101, 83, 255}},
             {none, {7, 7, 7, 0}, none, {9, 9, 9, 0}, none},
             {{100, 0, 0, 2}, {200, 0, 0, 1}, none, none, {133, 0, 0, 1}},
         }) {
        EXPECT_EQ(averageOfFour(c.a, c.b, c.c, c.d), c.average);
        EXPECT_EQ(averageOfFour(c.d, c.c, c.b, c.a), c.average) << "the order does not matter";
    }
}

TEST(TileLevels, AChildFillsItsQuarterOfTheParentAtHalfSize) {
    const std::size_t side = webTileSize;
    std::vector<RGBA> child(side * side);
    for (std::size_t y = 0; y < side; ++y)
        for (std::size_t x = 0; x < side; ++x)
            child[y * side + x] = (x + y) % 2 == 0 ? RGBA{200, 0, 0, 255} : RGBA{};
    // Blue 100 and red 200 weigh the same, so the first parent pixel is {100, 0, 50} with alpha
    // 510 / 4 = 127.5, rounded up to 128. Elsewhere two red pixels of each four keep red at 200
    // with the same alpha.
    child[0] = {0, 0, 100, 255}; // the first 2 x 2: blue, transparent, transparent, red
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        std::vector<RGBA> parent(side * side);
        halveIntoQuadrant(child, quadrant, parent);
        // Quadrants run left to right, then top to bottom: 1 is the upper right, 2 the lower left.
        const std::size_t left = (quadrant % 2) * side / 2;
        const std::size_t top = (quadrant / 2) * side / 2;
        EXPECT_EQ(parent[top * side + left], (RGBA{100, 0, 50, 128})) << quadrant;
        EXPECT_EQ(parent[(top + 10) * side + left + 20], (RGBA{200, 0, 0, 128})) << quadrant;
        // Adding half a side and wrapping lands in the quarter above or below the one just filled.
        EXPECT_EQ(parent[((top + side / 2) % side) * side + left], RGBA{}) << "the other quarters stay as they were";
    }
}
