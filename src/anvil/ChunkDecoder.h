#pragma once
// The decoding stages of one chunk record, each timed and its failures counted in the
// run's statistics: decompress ("Decompress"; "Type" for an unknown compression,
// "Compression" for a payload that inflates to nothing), probe the format version
// ("PreParse") and decode with the visitor of that version ("Parse"; an NBT failure in
// either parse counts under "Parse" and keeps the parser's error text).

#include "chunk/Chunk.h"
#include "render/Statistics.h"

struct ChunkData;

namespace anvil {

// Whether the cells get the light of the record's light arrays (see V::skipLight).
enum class ChunkLight { Keep, Skip };

// False when the chunk could not be decoded; `chunk` is then incomplete.
bool decodeChunkRecord(const ChunkData& record, Chunk& chunk, Statistics& stats, ChunkLight light = ChunkLight::Keep);

} // namespace anvil
