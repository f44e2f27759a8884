#pragma once
// Where the tiles of a web map lie. Tiles are 512 x 512 pixels. Level 0 draws one pixel
// per block, so its tile (x, y) is exactly the area of region file (x, y); level z < 0
// draws 2^-z blocks per pixel, and its tile (x, y) covers the blocks X in [x*S, (x+1)*S)
// and Z in [y*S, (y+1)*S) with S = 512 * 2^-z. Each tile of level z - 1 is made of the
// 2 x 2 tiles of level z it covers. x and y are negative west and north of block 0.
// The files are <folder>/tiles/<z>/<x>/<y>.png.

#include <glm/vec2.hpp>

#include <compare>
#include <cstdint>
#include <string>

inline constexpr int webTileSize = 512;
// A level below this would need shifts past the width of the coordinates.
inline constexpr int lowestWebLevel = -30;

struct TileAddress {
    int level = 0; // 0 or negative
    std::int32_t x = 0;
    std::int32_t y = 0;

    auto operator<=>(const TileAddress&) const = default;
};

// The tile of the next level down (one step smaller scale) that holds `tile`.
TileAddress parentTile(TileAddress tile);
// The four tiles of the level above that make up `tile`: north-west, north-east,
// south-west, south-east.
void childTiles(TileAddress tile, TileAddress (&children)[4]);
// The first block (north-west corner) that `tile` covers, and the blocks along a side.
glm::i64vec2 firstBlockOf(TileAddress tile);
std::int64_t blocksPerTile(int level);

// The level at which the regions from `lowest` to `highest` (inclusive, region
// coordinates) lie in one tile: 0 for one region, more negative for larger areas. Block 0
// is a tile edge at every level, so an area around it never lies in one tile: there the
// level holds it in the (up to) 2 x 2 tiles that meet at block 0.
int levelHoldingAll(glm::ivec2 lowest, glm::ivec2 highest);

// "tiles/<z>/<x>/<y>.png" under `folder`.
std::string tilePath(const std::string& folder, TileAddress tile);
// The tile a path relative to the tiles folder names ("z/x/y.png"); false for any other name.
bool tileFromRelativePath(const std::string& relative, TileAddress& tile);
