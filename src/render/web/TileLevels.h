#pragma once
// The levels below 0 of a web map: each tile is made of the 2 x 2 tiles of the level above
// it, every pixel the alpha-weighted average of the four pixels it covers (PixelAverage.h).

#include "render/RGBA.h"
#include "render/web/TileAddress.h"

#include <string>
#include <vector>

// Halves the 512 x 512 `child` into quadrant `quadrant` (0 north-west, 1 north-east,
// 2 south-west, 3 south-east, as childTiles orders them) of the 512 x 512 `parent`, whose
// quadrant must be transparent black before.
void halveIntoQuadrant(const std::vector<RGBA>& child, int quadrant, std::vector<RGBA>& parent);

// The pixels of `tile` (level below 0) from the tiles of the level above it in `folder`;
// missing tiles count as transparent.
std::vector<RGBA> composeTile(const std::string& folder, TileAddress tile);
