#pragma once
// Shaded relief: light falls from the north-west, so ground rising towards the south-east
// faces it and ground falling away lies in shadow. Each pixel's slope is
//
//     s = (h - h_west) + (h - h_north)
//
// with h the height (y) of the block the pixel shows (a water surface counts as its
// surface; with "cave" or "slice" the block they draw), and h_west, h_north those of the
// pixels at x - 1 and z - 1; a term whose neighbour is not drawn (a transparent pixel, a
// chunk or region without pixels) is 0. s = 0 leaves the pixel exactly as it is.
//
// The curve: the pixel's R, G and B move towards white (s > 0) or black (s < 0) by
//     t = top * (1 - exp(-|s| / 3))
// with top 0.30 for light and 0.40 for shadow. One block of height difference moves the
// colour by 8 or 11 %, a two-block step by 15 or 20 %, and cliffs saturate near 30 or 40 %:
// on real worlds that shows single-block terraces and gentle hills without washing out the
// block colours, while mountain faces do not turn white or black. Alpha never changes.
//
// A square tile of pixels (a chunk's 16 x 16, a region's 512 x 512) shades its inside
// from its own heights. The pixels of its west column and north row need the tiles beyond
// them: the tile keeps the heights of its four sides (TileBorder) until those are known.

#include "render/RGBA.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The height of a pixel that is not drawn.
inline constexpr std::int16_t noHeight = std::numeric_limits<std::int16_t>::min();

// A block height as relief keeps it, held inside the range of int16 apart from noHeight.
// Inline: the chunk passes call it for every column.
inline std::int16_t reliefHeight(float y) {
    constexpr float limit = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(y < -limit ? -limit : (y > limit ? limit : y));
}

// `pixel` shaded for slope `s`; the same pixel for s = 0.
RGBA shade(RGBA pixel, int s);

// The heights along the four sides of a square tile, `side` pixels each, in the order
// West, North, East, South: columns from north to south, rows from west to east. Empty
// without relief.
struct TileBorder {
    enum Side { West, North, East, South };
    std::vector<std::int16_t> heights;

    int side() const { return static_cast<int>(heights.size() / 4); }
    const std::int16_t* along(Side which) const { return heights.data() + which * side(); }
    std::int16_t* along(Side which) { return heights.data() + which * side(); }
};

// The border of a tile from its heights, row-major.
TileBorder tileBorder(const std::int16_t* heights, int side);

// Shades the pixels of a tile, row-major, that have both neighbours inside it (x, z >= 1).
void shadeTileInside(RGBA* pixels, const std::int16_t* heights, int side);

// The tiles beyond a tile's west and north sides: the east column of the one to the west,
// the south row of the one to the north, as long as the tile's side; null where no tile is
// drawn.
struct TilesBeyond {
    const std::int16_t* westEast = nullptr;
    const std::int16_t* northSouth = nullptr;
};

// The pixel (x, z) of a tile, or null where the tile has none.
using TilePixel = std::function<RGBA*(int x, int z)>;

// Shades the west column (when `westKnown`) and the north row (when `northKnown`) of a
// tile once what lies beyond that side is known; the corner pixel needs both. A side
// whose neighbour is not known yet is left for later.
void shadeTileSides(const TilePixel& pixelAt, const TileBorder& own, const TilesBeyond& beyond, bool westKnown,
                    bool northKnown);
