#pragma once
// Collects the chunks of one region and writes them as r.X.Z.mca, each record compressed
// with zlib (compression 2, what the game writes by default).

#include "support/RegionBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

class RegionWriter {
public:
    RegionWriter(int regionX, int regionZ) : regionX(regionX), regionZ(regionZ) {}

    void addChunk(int chunkX, int chunkZ, const std::vector<std::uint8_t>& document);
    bool save(const std::string& folder) const;

private:
    int regionX;
    int regionZ;
    std::vector<RegionRecord> records;
};

} // namespace demo
