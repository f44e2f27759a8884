#pragma once
// Chooses the visitor for a chunk record's layout by the format version that the probe
// (anvil::V) found, and runs both passes over a record.
//
//   version below 1444 (also none at all)  V3   numeric block ids
//   1444 (17w47a, 1.13) to 2565            V13  name palettes, entries span longs
//   2566 (20w17a, 1.16) to 2833            V16  name palettes, entries never span
//   2834 (21w37a, 1.18) and above          V18  "block_states" per section; from 21w43a
//                                               lower-case names at the root and "yPos"

#include "chunk/Chunk.h"
#include "anvil/formats/V.h"
#include "common/VectorView.h"

#include <memory>
#include <string>

namespace anvil {

// One visitor per chunk: it keeps the chunk's palette lookups.
std::shared_ptr<V> makeFormatVisitor(Chunk& chunk);

// Probe, then format pass, over the inflated record (big-endian NBT). False, with the
// parser's failure in `error`, when either pass fails; the chunk is then incomplete.
bool decodeChunk(VectorView record, Chunk& chunk, std::string& error);

}  // namespace anvil
