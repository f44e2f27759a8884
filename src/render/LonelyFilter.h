#pragma once
// Finds chunks and regions that stand alone: scattered chunks with no neighbour are left
// over by map previews and exploration, and drawing them only makes the picture larger.

#include "render/CoordinateHash.h"

#include <glm/vec2.hpp>

#include <bitset>
#include <unordered_map>
#include <unordered_set>

class LonelyFilter {
public:
    using CoordinateSet = std::unordered_set<glm::ivec2, CoordinateHash>;

    // A region is lonely when no present chunk of it has a present neighbour to its east
    // (x + 1) or south (z + 1) inside the same region. `region.hasChunk(x, z)` is asked with
    // local chunk positions 0..31.
    template <typename Region> void markIfLonelyRegion(glm::ivec2 regionCoordinate, const Region& region) {
        for (int slot = 0; slot < 1024; ++slot) {
            int x = slot % 32;
            int z = slot / 32;
            if (!region.hasChunk(x, z)) continue;
            if ((x + 1 < 32 && region.hasChunk(x + 1, z)) || (z + 1 < 32 && region.hasChunk(x, z + 1))) return;
        }
        lonelyRegions.insert(regionCoordinate);
    }

    bool isLonelyRegion(glm::ivec2 regionCoordinate) const { return lonelyRegions.contains(regionCoordinate); }

    // Records a chunk position.
    void add(glm::ivec2 coordinate);
    // Records the chunks of a region at once, one bit per chunk slot (chunkSlot,
    // RegionRenderData.h).
    void addRegion(glm::ivec2 regionCoordinate, const std::bitset<1024>& present) {
        chunks[regionCoordinate] |= present;
    }
    // Whether the chunk was not added or none of its four direct neighbours was.
    bool isLonely(glm::ivec2 coordinate) const;

private:
    // The chunks added, one bit per chunk of each region: a few lookups in a small map.
    using RegionChunks = std::bitset<1024>;
    bool has(glm::ivec2 coordinate) const;
    // Whether the chunk (dx, dz) away was added.
    bool hasNeighbour(glm::ivec2 coordinate, int dx, int dz) const;

    CoordinateSet lonelyRegions;
    std::unordered_map<glm::ivec2, RegionChunks, CoordinateHash> chunks;
};
