#pragma once
// The demo world's terrain: islands of rolling grassland with forests, sandy beaches,
// snow-capped mountains, a surrounding sea and a cave winding down from the surface.
// Blocks from y = -64 to 319 in 24 sections, as the game has them since 1.18.

#include "Blocks.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

inline constexpr int worldBottom = -64;
inline constexpr int sectionCount = 24;
inline constexpr int seaLevel = 62;

struct Island {
    int centerX; // in chunks
    int centerZ;
    int radius;  // in chunks
};

struct ChunkPosition {
    int x;
    int z;
};

struct GeneratedChunk {
    int x = 0;
    int z = 0;
    std::vector<Block> blocks = std::vector<Block>(static_cast<std::size_t>(sectionCount) * 4096, Air);
    std::string biome;

    static std::size_t index(int x, int y, int z) {
        return static_cast<std::size_t>(y - worldBottom) * 256 + static_cast<std::size_t>(z) * 16 + x;
    }
    Block at(int x, int y, int z) const { return blocks[index(x, y, z)]; }
    void set(int x, int y, int z, Block block) {
        if (y >= worldBottom && y < worldBottom + sectionCount * 16) blocks[index(x, y, z)] = block;
    }
};

class Terrain {
public:
    Terrain(std::uint64_t seed, std::vector<Island> islands);

    // Every chunk of the world, ordered by z, then x.
    std::vector<ChunkPosition> chunks() const;
    GeneratedChunk generate(int chunkX, int chunkZ) const;
    // The height of the top block of a column (for the spawn point).
    int surfaceHeight(int x, int z) const;

private:
    struct Column {
        int height;
        double forest;
        double island;
    };
    struct CavePoint {
        double x, y, z, radius;
    };

    bool hasChunk(int chunkX, int chunkZ) const;
    Column column(int x, int z) const;
    void fillColumn(GeneratedChunk& chunk, int localX, int localZ, const Column& column) const;
    void addRockBlobs(GeneratedChunk& chunk) const;
    void carveCaves(GeneratedChunk& chunk) const;
    void plantTrees(GeneratedChunk& chunk) const;
    void planCave(const Island& island);

    std::uint64_t seed;
    std::vector<Island> islands;
    std::vector<CavePoint> cave;
};

} // namespace demo
