#include "leveldb/BlockDecompression.h"

#include "io/Inflate.h"

#include <spdlog/spdlog.h>

namespace LevelDB {

namespace {

std::vector<std::uint8_t> inflateBlock(VectorView bytes, int windowBits) {
    std::vector<std::uint8_t> block = inflateAtMost(bytes, windowBits, maxBlockSize);
    if (block.size() < maxBlockSize) return block;
    spdlog::error("Block too large");
    return {};
}

} // namespace

std::vector<std::uint8_t> decompressBlock(std::uint8_t type, VectorView bytes) {
    switch (type) {
    case 0: return {bytes.begin(), bytes.end()};
    case 1: spdlog::error("Snappy not supported"); return {};
    case 2: return inflateBlock(bytes, zlibWindowBits);
    case 3: spdlog::error("ZSTD not supported"); return {};
    case 4: return inflateBlock(bytes, rawDeflateWindowBits);
    default: spdlog::error("Unknown type: {:d}", type); return {};
    }
}

} // namespace LevelDB
