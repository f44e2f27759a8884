#pragma once
// Encodes a generated chunk as the game stores it since 1.18 (here with the data version of
// 26.1.2): top-level "sections" with "block_states" palettes and packed indices,
// "Heightmaps" packed at 9 bits per column, and the usual bookkeeping tags.

#include "Terrain.h"

#include <cstdint>
#include <vector>

namespace demo {

inline constexpr int dataVersion = 4790;

// What a chunk saved by a running server carries beyond blocks, biomes and height maps.
// The bundled demo world has neither; benchmark worlds have both.
struct ChunkExtras {
    bool light = false;         // "BlockLight" and "SkyLight" where their levels vary
    bool blockEntities = false; // a few chests in "block_entities"
};

// The uncompressed, big-endian NBT document of the chunk.
std::vector<std::uint8_t> encodeChunk(const GeneratedChunk& chunk, const ChunkExtras& extras = {});

} // namespace demo
