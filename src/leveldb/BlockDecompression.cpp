/*
 * Picks the decoding for a block by its type byte; the zlib and raw deflate types share
 * inflateBlock and differ only in the window bits passed.
 */
#include "leveldb/BlockDecompression.h"

#include <spdlog/spdlog.h>

namespace LevelDB {

namespace {

VectorView inflateBlock(VectorView bytes, int windowBits, BlockInflater& inflater) {
    VectorView content;
    // Only TooLarge is handled here; with any other status the caller gets `content` as the
    // inflater left it, which is empty if it was never set.
    if (inflater.inflate(bytes, windowBits, maxBlockSize, content) != InflateStatus::TooLarge) return content;
    spdlog::error("Block too large");
    return {};
}

} // namespace

VectorView decompressBlock(std::uint8_t type, VectorView bytes, BlockInflater& inflater) {
    switch (type) {
    case 0: return bytes;
    case 1: spdlog::error("Snappy not supported"); return {};
    case 2: return inflateBlock(bytes, zlibWindowBits, inflater);
    case 3: spdlog::error("ZSTD not supported"); return {};
    case 4: return inflateBlock(bytes, rawDeflateWindowBits, inflater);
    default: spdlog::error("Unknown type: {:d}", type); return {};
    }
}

} // namespace LevelDB
