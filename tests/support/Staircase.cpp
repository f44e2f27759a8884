#include "support/Staircase.h"

#include "support/PngReader.h"

namespace staircase {

int groundHeight(int x, int z) { return 4 + (x - lowest) / 8 - (z - lowest) / 16; }

bool chunkPresent(int chunkX, int chunkZ) { return !(chunkX == 1 && chunkZ == -2); }

bool blockPresent(int x, int z) {
    return x >= lowest && x <= highest && z >= lowest && z <= highest && chunkPresent(x >> 4, z >> 4);
}

int slopeAt(int x, int z, const std::function<int(int h)>& drawn) {
    const int h = drawn(groundHeight(x, z));
    int s = 0;
    if (blockPresent(x - 1, z)) s += h - drawn(groundHeight(x - 1, z));
    if (blockPresent(x, z - 1)) s += h - drawn(groundHeight(x, z - 1));
    return s;
}

RGBA wholeAt(const DecodedPng& png, int x, int z) {
    return png.at(static_cast<std::uint32_t>(x + 512), static_cast<std::uint32_t>(z + 512));
}

} // namespace staircase
