#pragma once
// The biomes of Java chunk records, by generation (read only when a render asks for them):
//
//   to 1.12      "Level"/"Biomes": 256 bytes, numeric ids, column (x, z) at z * 16 + x
//   1.13-1.14    the same as 256 ints
//   1.15-1.17    the same as ints for 4 x 4 x 4 cells: 16 per 4-block row (z-major),
//                rows from the dimension's lowest height up (1,024 ints for heights
//                0-255; a dimension of a data pack's height has 16 per 4 blocks of it)
//   1.18+        each section's "biomes": "palette" (biome names) and "data", 64 indices
//                into it for the section's 4 x 4 x 4 cells (y-major, then z, then x), packed
//                non-spanning at ceil(log2(palette size)) bits; a palette of one entry
//                has no "data"
//
// Wrong lengths, indices past their palette and palettes without entries make the chunk's
// biome data unreadable (ChunkBiomes::markDamaged): the map then draws it without biomes.

#include "chunk/Chunk.h"
#include "nbt/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace anvil {

// A chunk-level "Biomes" array of a record of format version `dataVersion`; the lowest
// height of its 4 x 4 x 4 cells is taken from the chunk's sections when the array covers
// more than heights 0-255. Call once the chunk's sections are read.
void readBiomeArray(const NBT::Value& array, std::int32_t dataVersion, Chunk& chunk);

// The chunk's index of a biome name (ChunkBiomes::names), added when new; unknown when the
// chunk has too many names.
std::uint16_t biomeNameIndex(std::string_view name, ChunkBiomes& biomes);

// One section's "biomes" compound as read: its palette as the chunk's indices of its names.
struct SectionBiomes {
    bool present = false;
    std::vector<std::uint16_t> palette;
    std::vector<std::int64_t> words;
    bool reversed = false;  // the words' bytes are in the other order than the host's

    void clear();
};

// Adds the biomes of the section at index `sectionY` to the chunk, when it has them.
void addSectionBiomes(std::int8_t sectionY, const SectionBiomes& section, Chunk& chunk);

}  // namespace anvil
