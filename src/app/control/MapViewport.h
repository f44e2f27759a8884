#pragma once
// The map view's arithmetic, free of any window: which block sits where on screen, how the
// scale changes, and which web map tiles a viewport needs.
//
// The view is a centre in block coordinates plus a scale in screen pixels per block. Screen
// coordinates are relative to the view's top-left corner. The scale runs from "the whole
// dimension fits" (minScale) down to 8 pixels per block (maxScale). Web map tiles are
// 512 x 512 pixels; tile (x, y) at level z <= 0 covers blocks [x*S, (x+1)*S) on X and Z,
// S = 512 * 2^-z, so level 0 holds one pixel per block.

#include <cstdint>
#include <vector>

struct BlockPoint {
    double x = 0;
    double z = 0;
};

struct BlockBounds {
    int64_t minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // inclusive blocks
};

struct TileKey {
    int level = 0;  // 0 or below
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const TileKey& other) const = default;
};

class MapViewport {
public:
    static constexpr int tilePixels = 512;
    static constexpr double maxScale = 8.0;

    void resize(double widthPixels, double heightPixels);
    double width() const { return viewWidth; }
    double height() const { return viewHeight; }

    // The whole of `bounds` fits, centred; also sets the smallest scale zoom allows.
    void fit(const BlockBounds& bounds, int deepestLevel);
    void setView(BlockPoint centre, double scale);
    BlockPoint centre() const { return viewCentre; }
    double scale() const { return pixelsPerBlock; }
    double minScale() const { return smallestScale; }

    BlockPoint blockAt(double screenX, double screenY) const;
    double screenX(double blockX) const;
    double screenY(double blockZ) const;

    void panByPixels(double dx, double dy);
    // One wheel step: steps > 0 doubles the scale per step, < 0 halves it; the block under
    // (screenX, screenY) stays there. Clamped to [minScale, maxScale].
    void zoomAbout(double screenX, double screenY, int steps);

    // The tile level a scale draws from: min(0, floor(log2(scale))), never below `deepest`.
    static int levelForScale(double scale, int deepestLevel);
    static int64_t blocksPerTile(int level);
    int level() const { return levelForScale(pixelsPerBlock, deepestLevel); }

    // The tiles of `level` that overlap the viewport, row by row; none when there would be
    // more than maxVisibleTiles (a level too fine for the scale).
    static constexpr int64_t maxVisibleTiles = 4096;
    std::vector<TileKey> visibleTiles(int level) const;
    // The tile of the next coarser level that contains `tile` (itself at the coarsest).
    static TileKey parentTile(const TileKey& tile, int deepestLevel);

private:
    double viewWidth = 1;
    double viewHeight = 1;
    BlockPoint viewCentre;
    double pixelsPerBlock = 1;
    double smallestScale = 1.0 / 64;
    int deepestLevel = -6;

    double clampScale(double scale) const;
};
