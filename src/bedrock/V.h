#pragma once
// Sorts the records of a Bedrock LevelDB store into a World by their keys (the key layout
// is in ChunkKey.h): records of other dimensions and deletions are left out, height
// records (tags 43 and 45) set the chunk's heights (and its biomes, when asked), sub-chunk records (tag 47) add
// sections, everything else (entities, ticks, versions, checksums) is not drawn and
// skipped. One V serves one load of one file.

#include "bedrock/BlockVariants.h"
#include "bedrock/SubChunkDecoder.h"
#include "bedrock/World.h"
#include "common/VectorView.h"
#include "leveldb/Reader.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace bedrock {

struct ChunkKey;

class V : public LevelDB::Visitor {
public:
    // `variants` (may be null) gives old family names their current names.
    explicit V(World* world, const BlockVariants* variants = nullptr) : world(world), variants(variants) {}

    // A key as a reader delivers it: a table's internal key (with its 8-byte trailer) or
    // the log's user key.
    void visit(const std::vector<std::uint8_t>& key, VectorView value) override;
    // A user key.
    void visitRecord(VectorView userKey, VectorView value);

    World* world;
    const BlockVariants* variants;
    // Whether height records give their chunk's biomes too (see BiomeRecord.h).
    bool readBiomes = false;
    std::unordered_map<glm::ivec2, NameDictionary, CoordinateHash> chunkPalettes;
    PaletteNames paletteNames;
    // Records that could not be decoded, in the order met.
    std::vector<RecordFailure> failures;

private:
    void fail(const ChunkKey& key, std::string text);
};

} // namespace bedrock
