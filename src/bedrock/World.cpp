/*
 * Gathers the decoded records of one dimension into chunks by position, turns finished chunks into
 * render results and folds one world into another. Height records come in two kinds, and the kind
 * a chunk's heights came from is remembered beside it, so that a lesser kind never replaces a
 * better one, whether while decoding or while merging. Biomes follow the heights: they are taken
 * only from the kind of record that supplied them, so a record's heights must be decoded before
 * its biomes. Drawing a chunk drops its data and its remembered kind, leaving only the result.
 */
#include "bedrock/World.h"

#include "bedrock/BiomeRecord.h"
#include "bedrock/ChunkKey.h"
#include "bedrock/HeightRecord.h"

#include <iterator>
#include <utility>

namespace bedrock {

namespace {

HeightSource sourceOf(std::uint8_t tag) {
    return tag == Data3DTag ? HeightSource::FromLowestBlock : HeightSource::FromZero;
}

} // namespace

Chunk& World::getChunk(std::int32_t x, std::int32_t z) {
    auto [at, created] = chunks.try_emplace(glm::ivec2(x, z));
    if (created) {
        at->second.setX(x);
        at->second.setZ(z);
    }
    return at->second;
}

bool World::decodeSubChunk(NameDictionary& dictionary, const ChunkKey& key, VectorView value,
                           const BlockVariants* variants, std::string& error, PaletteNames* known) {
    Chunk& chunk = getChunk(key.x, key.z);
    SubChunkDecoder decoder(chunk, dictionary, variants, known);
    // The key's byte is read as signed, so 252 means sub-chunk -4, below height zero.
    const bool decoded = decoder.decode(static_cast<std::int8_t>(key.subChunk), value);
    if (!decoded) error = decoder.error;
    return decoded;
}

bool World::decodeHeightRecord(const ChunkKey& key, VectorView value) {
    const HeightSource source = sourceOf(key.tag);
    HeightSource& known = heightSources[glm::ivec2(key.x, key.z)];
    Chunk& chunk = getChunk(key.x, key.z);
    // A lesser record is skipped, which counts as success; one of the same kind is decoded again
    // and replaces the heights.
    if (source < known) return true;
    Chunk::HeightMap heights{};
    const std::int32_t base = source == HeightSource::FromLowestBlock ? lowestBlock(dimension) : 0;
    if (!decodeHeights(value, base, heights)) return false;
    chunk.setHeightMap(heights);
    // Noted only after decoding succeeded, so a broken record doesn't block a later one of a
    // lesser kind.
    known = source;
    return true;
}

bool World::decodeBiomeRecord(const ChunkKey& key, VectorView value) {
    const auto known = heightSources.find(glm::ivec2(key.x, key.z));
    // Without heights of the same kind the biomes are left out, and this is no failure.
    if (known == heightSources.end() || known->second != sourceOf(key.tag)) return true;
    return decodeBiomes(value, key.tag == Data3DTag, lowestBlock(dimension), getChunk(key.x, key.z).biomes());
}

World::Chunks::iterator World::renderAndDrop(Chunks::iterator at, const ChunkRenderer& render) {
    // The first result for a position stays; a chunk that comes later is dropped undrawn.
    if (!renderedChunks.contains(at->first)) renderedChunks.add(at->first, render(at->second));
    heightSources.erase(at->first);
    return chunks.erase(at);
}

void World::renderChunk(glm::ivec2 position, const ChunkRenderer& render) {
    if (auto at = chunks.find(position); at != chunks.end()) renderAndDrop(at, render);
}

void World::renderChunks(const ChunkRenderer& render, const PositionSet& keep) {
    // Erasing invalidates the iterator, so the next one comes from renderAndDrop.
    for (auto at = chunks.begin(); at != chunks.end();)
        at = keep.contains(at->first) ? std::next(at) : renderAndDrop(at, render);
}

void World::merge(World& other) {
    for (auto& [position, chunk] : other.chunks) {
        auto mine = chunks.find(position);
        if (mine == chunks.end()) {
            chunks.emplace(position, std::move(chunk));
            if (auto source = other.heightSources.find(position); source != other.heightSources.end())
                heightSources[position] = source->second;
            continue;
        }
        // Chunk::merge takes the other copy's heights; the better of the two sources stays.
        const HeightSource theirs = other.heightSources.contains(position) ? other.heightSources[position] : HeightSource::None;
        HeightSource& ours = heightSources[position];
        // Copied before the merge, which overwrites them.
        const Chunk::HeightMap kept = mine->second.heightMap();
        const ChunkBiomes keptBiomes = ours > theirs ? mine->second.biomes() : ChunkBiomes{};
        mine->second.merge(chunk);
        // On a tie the other world's heights and biomes stay.
        if (ours > theirs) {
            mine->second.setHeightMap(kept);
            mine->second.biomes() = keptBiomes;
        } else {
            ours = theirs;
        }
    }
    renderedChunks.absorb(other.renderedChunks);
    failures.insert(failures.end(), std::make_move_iterator(other.failures.begin()),
                    std::make_move_iterator(other.failures.end()));
    other.chunks.clear();
    other.heightSources.clear();
    other.renderedChunks.clear();
    other.failures.clear();
}

} // namespace bedrock
