#pragma once
// Test helper: the stone staircase the relief tests draw in both editions. Blocks -32 to 31
// on both axes: chunks -2 to 1, 2 x 2 chunks in each of regions -1 and 0 (whole images put
// block (x, z) at pixel (x + 512, z + 512)). The ground climbs one block every 8 blocks
// eastward and falls one every 16 southward, so s is +1 where x is a multiple of 8, -1
// where z is a multiple of 16 and 0 elsewhere (also where both hold). Steps lie on chunk
// borders (x = 16), region borders (x = 0, z = 0) and inside chunks (x = 8). Chunk (1, -2)
// is left out: the chunk south of it has nothing drawn to its north.

#include "render/RGBA.h"

#include <functional>

struct DecodedPng;

namespace staircase {

inline constexpr int lowest = -32;
inline constexpr int highest = 31;

// The height (0-15) of the top block of column (x, z).
int groundHeight(int x, int z);
bool chunkPresent(int chunkX, int chunkZ);
bool blockPresent(int x, int z);

// The slope of block (x, z) as the map shows it, `drawn` giving the height of the block
// drawn in a column of ground height h.
int slopeAt(int x, int z, const std::function<int(int h)>& drawn);

// Block (x, z) of a whole image of the staircase.
RGBA wholeAt(const DecodedPng& png, int x, int z);

} // namespace staircase
