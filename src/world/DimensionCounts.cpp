/*
 * Counts chunks per dimension for both editions. For Java it adds up the chunk counts of the
 * region files in each dimension's folder; for Bedrock it gathers the live chunk keys of the
 * store, reduces them to distinct positions and tallies those by dimension.
 */
#include "world/DimensionCounts.h"

#include "anvil/RegionDirectory.h"
#include "bedrock/ChunkKey.h"
#include "leveldb/StoreVersions.h"
#include "world/Dimensions.h"

#include <spdlog/spdlog.h>

#include <map>
#include <set>
#include <tuple>

namespace Minecraft {

namespace {

// The records that make a chunk count: its version, or a sub-chunk.
bool marksChunk(VectorView userKey, bedrock::ChunkKey& key) {
    // The tag is looked at only after parseChunkKey has succeeded, since otherwise the key holds
    // nothing usable.
    return bedrock::parseChunkKey(userKey, key) &&
           (key.tag == bedrock::VersionTag || key.tag == bedrock::LegacyVersionTag ||
            key.tag == bedrock::SubChunkPrefixTag);
}

} // namespace

std::int64_t countRegionChunks(const std::string& regionFolder) {
    RegionDirectory directory(regionFolder);
    directory.scan();
    std::int64_t count = 0;
    for (auto region = directory.begin(); region != directory.end(); ++region) count += region->chunkCount;
    return count;
}

DimensionList javaDimensions(const std::string& world) {
    DimensionList dimensions;
    std::set<int> seen; // DIM1 and DIM1_old both give 1, and 1 names one folder
    for (int id : dimensionIds(world)) {
        if (!seen.insert(id).second) continue;
        const std::int64_t count = countRegionChunks(dimensionFolder(world, id));
        if (count != 0) dimensions.emplace_back(id, count);
    }
    return dimensions;
}

DimensionList bedrockDimensions(const std::string& dbFolder) {
    LevelDirectory directory(dbFolder);
    std::vector<std::string> errors;
    // Scratch space that both lambdas below overwrite for each key; nothing may rely on its
    // content between calls.
    bedrock::ChunkKey key;
    const LevelDB::NewestVersions versions =
        LevelDB::collectNewestVersions(directory, [&key](VectorView userKey) { return marksChunk(userKey, key); }, &errors);
    for (const std::string& error : errors) spdlog::warn("{}: {}", dbFolder, error);

    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> chunks; // dimension, x, z
    versions.forEachLiveKey([&](VectorView userKey, const LevelDB::Version&) {
        // A chunk has several marking records, so the set merges them: a version record and two
        // sub-chunks at dimension 0, x 5, z -3 count as one chunk.
        if (bedrock::parseChunkKey(userKey, key)) chunks.emplace(key.dimension, key.x, key.z);
    });
    std::map<std::int32_t, std::int64_t> counts;
    for (const auto& chunk : chunks) ++counts[std::get<0>(chunk)];
    // The map's order makes the list ascend by id.
    return {counts.begin(), counts.end()};
}

} // namespace Minecraft
