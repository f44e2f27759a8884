/*
 * Converts between blocks and view pixels through one centre, which sits at the middle of the
 * view, and one scale. resize() comes before fit(), which derives the smallest scale from the view
 * size; setView() and zoomAbout() then clamp to that limit. The scale decides the tile level, and
 * visibleTiles() lists what the view needs of a level.
 */
#include "app/control/MapViewport.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds down, so block -1 falls in tile -1; a plain cast would put it in tile 0.
int64_t floorDiv(double value, int64_t divisor) {
    return static_cast<int64_t>(std::floor(value / static_cast<double>(divisor)));
}

}  // namespace

void MapViewport::resize(double widthPixels, double heightPixels) {
    // At least one pixel, so that fit() never arrives at a scale of zero.
    viewWidth = std::max(1.0, widthPixels);
    viewHeight = std::max(1.0, heightPixels);
}

void MapViewport::fit(const BlockBounds& bounds, int deepest) {
    deepestLevel = std::min(0, deepest);
    // Both ends count: 0 to 511 is 512 blocks, which fit a view of 256 pixels at scale 0.5.
    double blocksWide = static_cast<double>(bounds.maxX - bounds.minX + 1);
    double blocksHigh = static_cast<double>(bounds.maxZ - bounds.minZ + 1);
    double fitting = std::min(viewWidth / std::max(1.0, blocksWide), viewHeight / std::max(1.0, blocksHigh));
    smallestScale = std::min(maxScale, fitting);
    viewCentre = {bounds.minX + blocksWide / 2, bounds.minZ + blocksHigh / 2};
    pixelsPerBlock = smallestScale;
}

void MapViewport::setView(BlockPoint centre, double scale) {
    viewCentre = centre;
    pixelsPerBlock = clampScale(scale);
}

BlockPoint MapViewport::blockAt(double x, double y) const {
    return {viewCentre.x + (x - viewWidth / 2) / pixelsPerBlock, viewCentre.z + (y - viewHeight / 2) / pixelsPerBlock};
}

double MapViewport::screenX(double blockX) const {
    return (blockX - viewCentre.x) * pixelsPerBlock + viewWidth / 2;
}

double MapViewport::screenY(double blockZ) const {
    return (blockZ - viewCentre.z) * pixelsPerBlock + viewHeight / 2;
}

void MapViewport::panByPixels(double dx, double dy) {
    viewCentre.x -= dx / pixelsPerBlock;
    viewCentre.z -= dy / pixelsPerBlock;
}

void MapViewport::zoomAbout(double x, double y, int steps) {
    // Taken before the scale changes; the centre is then solved from it, so the pinned block keeps
    // its place even when the scale was clamped.
    BlockPoint pinned = blockAt(x, y);
    pixelsPerBlock = clampScale(pixelsPerBlock * std::pow(2.0, steps));
    viewCentre.x = pinned.x - (x - viewWidth / 2) / pixelsPerBlock;
    viewCentre.z = pinned.z - (y - viewHeight / 2) / pixelsPerBlock;
}

int MapViewport::levelForScale(double scale, int deepest) {
    // Scale 0.3 has a log2 of about -1.7 and gives level -2, where a tile pixel covers 4 blocks
    // and is drawn 1.2 pixels wide.
    int level = std::min(0, static_cast<int>(std::floor(std::log2(scale))));
    return std::max(std::min(0, deepest), level);
}

int64_t MapViewport::blocksPerTile(int level) {
    // The cap of 40 keeps the shift within 64 bits.
    return int64_t{tilePixels} << std::min(40, -std::min(0, level));
}

std::vector<TileKey> MapViewport::visibleTiles(int level) const {
    int64_t span = blocksPerTile(level);
    BlockPoint topLeft = blockAt(0, 0);
    BlockPoint bottomRight = blockAt(viewWidth, viewHeight);
    // The right and bottom edges are exclusive: a view ending exactly at block 512 must not ask
    // for tile 1, so the edge is nudged inwards first.
    int64_t firstX = floorDiv(topLeft.x, span), lastX = floorDiv(std::nextafter(bottomRight.x, topLeft.x), span);
    int64_t firstY = floorDiv(topLeft.z, span), lastY = floorDiv(std::nextafter(bottomRight.z, topLeft.z), span);
    std::vector<TileKey> tiles;
    if ((lastX - firstX + 1) * (lastY - firstY + 1) > maxVisibleTiles) return tiles;
    for (int64_t y = firstY; y <= lastY; ++y)
        for (int64_t x = firstX; x <= lastX; ++x) tiles.push_back({level, x, y});
    return tiles;
}

TileKey MapViewport::parentTile(const TileKey& tile, int deepest) {
    if (tile.level <= deepest) return tile;
    // Halves rounding down, as tiles -1 and -2 both lie in parent -1, while -3 lies in -2.
    auto half = [](int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    return {tile.level - 1, half(tile.x), half(tile.y)};
}

double MapViewport::clampScale(double scale) const {
    return std::clamp(scale, std::min(smallestScale, maxScale), maxScale);
}
