#pragma once
// A rectangle of block columns, both corners included, that a render is limited to
// ("--area X1,Z1,X2,Z2"): only the chunks and regions touching it are read, and pictures
// are cut to it.

#include <cstdint>
#include <optional>
#include <string>

struct BlockArea {
    // minX <= maxX and minZ <= maxZ.
    std::int32_t minX = 0;
    std::int32_t minZ = 0;
    std::int32_t maxX = 0;
    std::int32_t maxZ = 0;

    bool contains(std::int32_t x, std::int32_t z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
    // Whether any block of chunk (x, z), 16 x 16 blocks, lies in the area.
    bool touchesChunk(std::int32_t chunkX, std::int32_t chunkZ) const { return touches(chunkX, chunkZ, 4); }
    // Whether any block of region (x, z), 512 x 512 blocks, lies in the area.
    bool touchesRegion(std::int32_t regionX, std::int32_t regionZ) const { return touches(regionX, regionZ, 9); }

    bool operator==(const BlockArea&) const = default;

private:
    // Whether the square of 2^shift blocks a side at (x, z) in its own units meets the area.
    bool touches(std::int32_t x, std::int32_t z, int shift) const {
        return x >= (minX >> shift) && x <= (maxX >> shift) && z >= (minZ >> shift) && z <= (maxZ >> shift);
    }
};

// Corners of an area lie within this distance of the world's centre: the game's world
// border stops at 30,000,000 blocks.
inline constexpr std::int32_t largestBlockCoordinate = 30000000;

// "X1,Z1,X2,Z2": four whole numbers, the corners in any order. Empty with the reason in
// `error` when the text is not such an area.
std::optional<BlockArea> parseBlockArea(const std::string& text, std::string& error);
