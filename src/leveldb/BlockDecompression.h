#pragma once
// Every block of a table file is followed by a one-byte compression type and a 4-byte
// checksum (not checked here):
//   0 stored, 1 Snappy (not supported), 2 zlib stream, 3 zstd (not supported),
//   4 raw deflate (what Bedrock writes)
// decompressBlock gives the block's bytes; an empty vector means failure, and the reason
// is logged at error level.

#include "common/VectorView.h"

#include <cstdint>
#include <vector>

namespace LevelDB {

// A block states no size of its own; deflate cannot expand data more than about 1032
// times, and no writer makes blocks anywhere near this size.
inline constexpr std::size_t maxBlockSize = std::size_t(256) << 20;

std::vector<std::uint8_t> decompressBlock(std::uint8_t type, VectorView bytes);

} // namespace LevelDB
