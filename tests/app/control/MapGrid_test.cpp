#include "app/control/MapGrid.h"
#include "support/Viewports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

std::vector<std::pair<int64_t, int64_t>> regionsNamed(const RegionGrid& grid) {
    std::vector<std::pair<int64_t, int64_t>> regions;
    for (const GridLabel& label : grid.labels) regions.emplace_back(label.regionX, label.regionZ);
    return regions;
}

TEST(MapGrid, OneBlockAPixelDrawsEveryRegionBorderAndNamesEveryRegion) {
    // Blocks -512 to 512 across, -384 to 384 down.
    const RegionGrid grid = regionGrid(viewportAt(1024, 768, {0, 0}, 1));
    EXPECT_EQ(grid.lineStep, 1);
    EXPECT_THAT(grid.columns, ElementsAre(0, 512, 1024));
    EXPECT_THAT(grid.rows, ElementsAre(384));
    EXPECT_THAT(regionsNamed(grid),
                ElementsAre(std::pair{-1, -1}, std::pair{0, -1}, std::pair{-1, 0}, std::pair{0, 0}));
    // Region -1, -1 begins off screen above: its name sits at the view's top edge.
    EXPECT_EQ(grid.labels[0].screenX, 0 + labelInset);
    EXPECT_EQ(grid.labels[0].screenY, 0 + labelInset);
    EXPECT_EQ(grid.labels[3].screenX, 512 + labelInset);
    EXPECT_EQ(grid.labels[3].screenY, 384 + labelInset);
}

TEST(MapGrid, FarOutBordersAndNamesThinToPowersOfTwo) {
    struct Case {
        double scale;
        int64_t lineStep;      // regions between lines
        int64_t labelRegions;  // regions between names
    };
    const Case cases[] = {
        {1.0 / 4, 1, 1},   // a region is 128 pixels
        {1.0 / 8, 1, 2},   // 64
        {1.0 / 64, 4, 16}, // 8
        {1.0 / 1024, 64, 256},
    };
    for (const Case& c : cases) {
        const RegionGrid grid = regionGrid(viewportAt(800, 600, {100, 100}, c.scale));
        EXPECT_EQ(grid.lineStep, c.lineStep) << c.scale;
        ASSERT_GE(grid.columns.size(), 2u) << c.scale;
        EXPECT_DOUBLE_EQ(grid.columns[1] - grid.columns[0], 512 * c.scale * double(c.lineStep)) << c.scale;
        EXPECT_GE(grid.columns[1] - grid.columns[0], minLineGap) << c.scale;
        ASSERT_GE(grid.labels.size(), 2u) << c.scale;
        for (const GridLabel& label : grid.labels) {
            EXPECT_EQ(label.regionX % c.labelRegions, 0) << c.scale;
            EXPECT_EQ(label.regionZ % c.labelRegions, 0) << c.scale;
        }
        EXPECT_LE(grid.labels.size(), 9u * 7u) << c.scale; // never more than the view holds
    }
}

TEST(MapGrid, ZoomedIntoOneRegionItIsStillNamed) {
    // 8 pixels a block: the view shows blocks -1050 to -950 of region -3 (blocks -1536 to -1025)
    // and -2 (-1024 to -513); the border at -1024 is in view.
    const RegionGrid grid = regionGrid(viewportAt(800, 600, {-1000, 100}, 8));
    EXPECT_THAT(grid.columns, ElementsAre(400 - 24 * 8));
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_THAT(regionsNamed(grid), ElementsAre(std::pair{-3, 0}, std::pair{-2, 0}));
    EXPECT_EQ(grid.labels[1].screenX, 400 - 24 * 8 + labelInset);
    // The part of a region in view, at the left or the right edge, can be too narrow for its name.
    const RegionGrid narrowLeft = regionGrid(viewportAt(800, 600, {-1024 + 50 - 3, 100}, 8));
    EXPECT_THAT(regionsNamed(narrowLeft), ElementsAre(std::pair{-2, 0}));
    const RegionGrid narrowRight = regionGrid(viewportAt(800, 600, {-1024 - 50 + 3, 100}, 8));
    EXPECT_THAT(regionsNamed(narrowRight), ElementsAre(std::pair{-3, 0}));
}

} // namespace
