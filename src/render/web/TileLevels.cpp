/*
 * Builds one tile of a lower level from the files of its four children on disk. composeTile starts
 * from a transparent tile and has halveIntoQuadrant shrink each child it can load into its
 * quarter, so the children's level must be completely written before.
 */
#include "render/web/TileLevels.h"

#include "render/PixelAverage.h"
#include "render/web/TileFile.h"

namespace {

constexpr int halfTile = webTileSize / 2;

} // namespace

void halveIntoQuadrant(const std::vector<RGBA>& child, int quadrant, std::vector<RGBA>& parent) {
    // Quadrant 2 gives left 0 and top 256, the south-west quarter; quadrant 1 gives left 256 and
    // top 0.
    const std::size_t left = static_cast<std::size_t>(quadrant % 2) * halfTile;
    const std::size_t top = static_cast<std::size_t>(quadrant / 2) * halfTile;
    for (std::size_t y = 0; y < halfTile; ++y) {
        // Row y of the quarter comes from child rows 2y and 2y + 1.
        const RGBA* upper = child.data() + 2 * y * webTileSize;
        const RGBA* lower = upper + webTileSize;
        RGBA* destination = parent.data() + (top + y) * webTileSize + left;
        for (std::size_t x = 0; x < halfTile; ++x) {
            // Four transparent pixels average to the transparent black the parent starts as.
            if ((upper[2 * x].a | upper[2 * x + 1].a | lower[2 * x].a | lower[2 * x + 1].a) == 0) continue;
            destination[x] = averageOfFour(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
        }
    }
}

std::vector<RGBA> composeTile(const std::string& folder, TileAddress tile) {
    std::vector<RGBA> pixels(static_cast<std::size_t>(webTileSize) * webTileSize);
    TileAddress children[4];
    childTiles(tile, children);
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        std::vector<RGBA> child = loadTile(tilePath(folder, children[quadrant]));
        if (!child.empty()) halveIntoQuadrant(child, quadrant, pixels);
    }
    return pixels;
}
