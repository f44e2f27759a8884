/*
 * Decodes records one at a time into the shared World: the key picks the chunk and the decoder,
 * and a record that fails is noted in `failures` while reading goes on.
 */
#include "bedrock/V.h"

#include "bedrock/ChunkKey.h"
#include "bedrock/HeightRecord.h"
#include "leveldb/Entry.h"

namespace bedrock {

namespace {

// Chunk keys are 9, 10, 13 or 14 bytes; a table key adds its 8-byte trailer.
bool hasTrailer(std::size_t length) { return length == 17 || length == 18 || length == 21 || length == 22; }

} // namespace

void V::fail(const ChunkKey& key, std::string text) {
    // The position lets Worker::reportFailures pass over chunks that are redrawn.
    failures.push_back({world->name, glm::ivec2(key.x, key.z), std::move(text)});
}

void V::visit(const std::vector<std::uint8_t>& key, VectorView value) {
    VectorView userKey(key);
    if (hasTrailer(key.size())) userKey = userKey.slice(0, key.size() - LevelDB::internalKeyTrailerSize);
    visitRecord(userKey, value);
}

void V::visitRecord(VectorView userKey, VectorView value) {
    if (value.empty()) return;
    ChunkKey key;
    if (!parseChunkKey(userKey, key) || key.dimension != world->dimension) return;
    switch (key.tag) {
    case Data3DTag:
    case Data2DTag:
        // Biomes are tried only after the heights were read, so a record notes one failure at
        // most.
        if (!world->decodeHeightRecord(key, value)) fail(key, "Height record too short");
        else if (readBiomes && !world->decodeBiomeRecord(key, value)) fail(key, unreadableBiomesText);
        break;
    case SubChunkPrefixTag: {
        std::string error;
        // Made at a chunk's first sub-chunk record and found again by later ones, so a name keeps
        // its palette index until Worker::drawWholeChunk erases the entry.
        NameDictionary& dictionary = chunkPalettes[glm::ivec2(key.x, key.z)];
        if (!world->decodeSubChunk(dictionary, key, value, variants, error, &paletteNames)) fail(key, std::move(error));
        break;
    }
    default: break;
    }
}

} // namespace bedrock
