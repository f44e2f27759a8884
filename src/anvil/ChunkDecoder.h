#pragma once
// The decoding stages of one chunk record, each timed and its failures counted in the
// run's statistics: decompress ("Decompress"; "Type" for an unknown compression,
// "Compression" for a payload that inflates to nothing) and decode the NBT, probing the
// format version on the way (see anvil::decodeChunk; "Parse", where an NBT failure counts
// too, keeping the parser's error text). Biome data that cannot be read counts as "Parse"
// too, with its own text, but the chunk is still drawn, without biomes.

#include "chunk/Chunk.h"
#include "render/Statistics.h"

struct ChunkBuffers;
struct ChunkData;

namespace anvil {

// Whether the cells get the light of the record's light arrays (see V::skipLight).
enum class ChunkLight { Keep, Skip };
// Whether the chunk's biomes are read (see BiomeData.h).
enum class ChunkBiomeRead { Skip, Keep };

// False when the chunk could not be decoded; `chunk` is then incomplete. The record is
// decompressed into `buffers`, which the chunk does not refer to afterwards.
bool decodeChunkRecord(const ChunkData& record, Chunk& chunk, Statistics& stats, ChunkBuffers& buffers,
                       ChunkLight light = ChunkLight::Keep, ChunkBiomeRead biomes = ChunkBiomeRead::Skip);

} // namespace anvil
