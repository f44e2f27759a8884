#pragma once
// Chooses the visitor for a chunk record's layout by the format version that the probe
// (anvil::V) found, and decodes a record: in one pass when it has the current layout,
// else in two (see decodeChunk).
//
//   version below 1444 (also none at all)  V3   numeric block ids
//   1444 (17w47a, 1.13) to 2565            V13  name palettes, entries span longs
//   2566 (20w17a, 1.16) to 2833            V16  name palettes, entries never span
//   2834 (21w37a, 1.18) and above          V18  "block_states" per section; from 21w43a
//                                               lower-case names at the root and "yPos"

#include "chunk/Chunk.h"
#include "chunk/PackedCellsPool.h"
#include "anvil/formats/V.h"
#include "common/VectorView.h"

#include <memory>
#include <string>

namespace anvil {

// One visitor per chunk: it keeps the chunk's palette lookups. Packed sections come from
// `pool` when one is given (see PackedCellsPool.h).
std::shared_ptr<V> makeFormatVisitor(Chunk& chunk, chunk::PackedCellsPool* pool = nullptr);

// Decodes the inflated record (big-endian NBT) into `chunk`, which must be fresh. The
// first pass reads it as the current layout (V18) while the probe notes the version from
// the tags it would see; a record of that layout is then done. In a record with "Level"
// the first pass only probes from that tag on, and a record of an older layout is read
// again, into a fresh chunk, by its own visitor. False, with the parser's failure in
// `error`, when a pass fails; the chunk is then incomplete. With `keepLight` false the
// light arrays are left out (see V::skipLight); with `keepBiomes` the chunk's biomes are read
// (see V::readBiomes). A plain record of the current layout is
// read straight from its bytes instead (V18::readDirect). A thread decoding many records
// passes its `pool`, which fills their packed sections in those of chunks it no longer holds.
bool decodeChunk(VectorView record, Chunk& chunk, std::string& error, bool keepLight = true,
                 chunk::PackedCellsPool* pool = nullptr, bool keepBiomes = false);

}  // namespace anvil
