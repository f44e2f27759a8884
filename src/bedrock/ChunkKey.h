#pragma once
// The keys under which Bedrock stores the records of a chunk (user keys, without the
// 8-byte trailer of a table's internal key):
//    9 bytes  int32 LE x, int32 LE z, uint8 tag                       (Overworld)
//   10 bytes  x, z, tag 47, uint8 sub-chunk index                     (Overworld)
//   13 bytes  x, z, int32 LE dimension, tag                           (other dimensions)
//   14 bytes  x, z, dimension, tag 47, sub-chunk index
// The same store holds keys of other kinds, some of these lengths too ("Overworld",
// "BiomeData", "scoreboard", "~local_player"); their would-be tag bytes are letters, which
// no chunk record uses, so parseChunkKey refuses them.

#include "common/VectorView.h"

#include <cstdint>

namespace bedrock {

enum ChunkTag : std::uint8_t {
    Data3DTag = 43,          // '+' height map and 3D biomes
    VersionTag = 44,         // ',' chunk version
    Data2DTag = 45,          // '-' height map and 2D biomes
    Data2DLegacyTag = 46,    // '.'
    SubChunkPrefixTag = 47,  // '/' one 16-block-high sub-chunk
    LegacyTerrainTag = 48,   // '0' pre-1.0 chunk
    BlendingDataTag = 64,    // '@'
    ActorDigestVersionTag = 65,
    LegacyVersionTag = 118,  // 'v' chunk version before 1.16.100
};

// Tags 43 to 65 name chunk records (those not listed above hold entities, ticks,
// checksums and the like); 118 is the old version record.
constexpr bool isChunkTag(std::uint8_t tag) {
    return (tag >= Data3DTag && tag <= ActorDigestVersionTag) || tag == LegacyVersionTag;
}

struct ChunkKey {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t dimension = 0;  // 0 Overworld, 1 Nether, 2 The End
    std::uint8_t tag = 0;
    std::uint8_t subChunk = 255; // 255 when the key has none; since 1.18 indexes below zero
                                 // are stored as signed bytes (-4 is 252)
};

// False when the key is not the key of a chunk record: another length, a tag outside the
// chunk tags, or a sub-chunk index on a record that is not a sub-chunk.
bool parseChunkKey(VectorView userKey, ChunkKey& key);

} // namespace bedrock
