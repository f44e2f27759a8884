#pragma once
// Every block of a table file is followed by a one-byte compression type and a 4-byte
// checksum (not checked here):
//   0 stored, 1 Snappy (not supported), 2 zlib stream, 3 zstd (not supported),
//   4 raw deflate (what Bedrock writes)
// decompressBlock gives the block's bytes, in the inflater's room or (stored) in `bytes`
// itself, valid until the inflater's next call; empty bytes mean failure, and the reason
// is logged at error level. A block larger than maxBlockSize, stored or inflated, is
// refused ("Block too large"), so a damaged block cannot take gigabytes.

#include "common/VectorView.h"
#include "io/Inflate.h"

#include <cstdint>
#include <vector>

namespace LevelDB {

// Bedrock's blocks inflate to a few hundred KB; no writer comes near this size.
inline constexpr std::size_t maxBlockSize = std::size_t(64) << 20;

VectorView decompressBlock(std::uint8_t type, VectorView bytes, BlockInflater& inflater);

} // namespace LevelDB
