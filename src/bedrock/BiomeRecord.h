#pragma once
// The biomes that follow the 256 heights (512 bytes) of a Bedrock height record:
//
//   tag 45 (Data2D)  256 biome id bytes, column (x, z) at z * 16 + x
//   tag 43 (Data3D)  one storage per sub-chunk, from the dimension's lowest one up. A
//                    storage's header byte is 0xff when it is the same as the one below;
//                    else bits 1-7 give the bits per value b (0, 1, 2, 3, 4, 5, 6, 8 or 16).
//                    For b > 0: W = ceil(4096 / (32 / b)) little-endian uint32 words with
//                    32 / b values each (value i at bit b * (i mod (32 / b)) of word
//                    i / (32 / b)), a little-endian int32 palette count N and N int32 ids;
//                    b = 0: one int32 id, no words, no count. Values are numbered
//                    x * 256 + z * 16 + y, as the sub-chunks' blocks.
//
// Storages that are missing at the top leave the heights above the last one with its
// biomes. A record too short for its biomes, a storage of another width, an index past its
// palette, a record without any storage or one starting with "the same as below" make the
// chunk's biome data unreadable (ChunkBiomes::markDamaged).

#include "chunk/ChunkBiomes.h"
#include "common/VectorView.h"

#include <cstdint>

namespace bedrock {

// `value` is the whole record; `lowest` the dimension's lowest height (Data3D only). False
// when the biomes could not be read; `biomes` is then marked damaged.
bool decodeBiomes(VectorView value, bool threeD, std::int32_t lowest, ChunkBiomes& biomes);

} // namespace bedrock
