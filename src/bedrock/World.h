#pragma once
// The chunks of one Bedrock dimension as read from one or more files of its LevelDB
// store. A load fills a World from one file (see RecordVisitor.h), renders the chunks
// whose records all sit in that file and keeps the rest decoded; worlds are then merged
// pairwise, and the chunks still decoded after the last merge are rendered at the end.
//
// Only the render results travel through the merges, and the decoded chunks of the few
// chunks whose records are spread over several files.

#include "bedrock/BlockVariants.h"
#include "bedrock/RenderedChunks.h"
#include "bedrock/SubChunkDecoder.h"
#include "chunk/Chunk.h"
#include "common/VectorView.h"
#include "render/ChunkRenderData.h"
#include "render/CoordinateHash.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bedrock {

struct ChunkKey;

using PositionSet = std::unordered_set<glm::ivec2, CoordinateHash>;

// Where a chunk's heights came from; a better source is never replaced by a worse one.
enum class HeightSource : std::uint8_t { None = 0, FromZero = 1, FromLowestBlock = 2 };

// A record that could not be decoded: its file, its chunk and the reason.
struct RecordFailure {
    std::string file;
    glm::ivec2 position;
    std::string text;
};

class World {
public:
    using ChunkRenderer = std::function<std::shared_ptr<ChunkRenderData>(const Chunk&)>;

    World(std::string name, std::int32_t dimension) : name(std::move(name)), dimension(dimension) {}

    // The chunk at (x, z), created empty (with its position) when absent.
    Chunk& getChunk(std::int32_t x, std::int32_t z);

    // Adds the sections of one sub-chunk record to its chunk; false with `error` when the
    // record was not (wholly) decoded.
    bool decodeSubChunk(NameDictionary& dictionary, const ChunkKey& key, VectorView value,
                        const BlockVariants* variants, std::string& error, PaletteNames* known = nullptr);
    // Sets the chunk's heights from a height record of tag 43 or 45; false when the record
    // is too short.
    bool decodeHeightRecord(const ChunkKey& key, VectorView value);
    // Sets the chunk's biomes from the same record, when its heights are the ones the chunk
    // keeps (Data3D wins over Data2D); false when they could not be read (see BiomeRecord.h).
    bool decodeBiomeRecord(const ChunkKey& key, VectorView value);

    // Renders the decoded chunk at `position`, if there is one, like renderChunks.
    void renderChunk(glm::ivec2 position, const ChunkRenderer& render);
    // Renders every decoded chunk not in `keep` into `renderedChunks` (a position already
    // rendered keeps its result) and drops its decoded form.
    void renderChunks(const ChunkRenderer& render, const PositionSet& keep = {});

    // Folds `other` into this world; `other` is left empty. Chunks decoded in both fold
    // into one (Chunk::merge, `other`'s sections winning); results of both are composited,
    // `other`'s drawn over this world's. Failures are gathered.
    void merge(World& other);

    std::string name;
    std::int32_t dimension;
    using Chunks = std::unordered_map<glm::ivec2, Chunk, CoordinateHash>;
    Chunks chunks;
    std::unordered_map<glm::ivec2, HeightSource, CoordinateHash> heightSources;
    RenderedChunks renderedChunks;
    std::vector<RecordFailure> failures;

private:
    // Renders the chunk unless its position has a result, and drops its decoded form.
    Chunks::iterator renderAndDrop(Chunks::iterator at, const ChunkRenderer& render);
};

} // namespace bedrock
