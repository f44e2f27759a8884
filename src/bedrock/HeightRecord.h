#pragma once
// The height records of a Bedrock chunk. Both start with 256 little-endian int16 heights,
// entry z * 16 + x for column (x, z), each one above the column's highest block:
//   tag 43 (chunks saved since 1.18) counts from the dimension's lowest block, -64 in the
//          Overworld and 0 in the Nether and The End; biomes by height follow;
//   tag 45 (chunks last saved before 1.18) counts from height 0; 256 biome bytes follow.
// A chunk with both keeps the heights of its tag 43 record.

#include "chunk/Chunk.h"
#include "common/VectorView.h"

#include <cstdint>

namespace bedrock {

// The lowest block height of a dimension (0 Overworld, 1 Nether, 2 The End).
std::int32_t lowestBlock(std::int32_t dimension);

// The world heights of a height record; `base` is what its entries count from (see
// above). False when the record is shorter than its 256 heights.
bool decodeHeights(VectorView value, std::int32_t base, Chunk::HeightMap& heights);

} // namespace bedrock
