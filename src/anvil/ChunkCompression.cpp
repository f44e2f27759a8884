#include "anvil/ChunkCompression.h"

#include "io/Inflate.h"
#include "io/Lz4BlockStream.h"

namespace {

std::uint8_t method(std::uint8_t compression) {
    return isExternalChunk(compression) ? static_cast<std::uint8_t>(compression - externalChunkFlag) : compression;
}

} // namespace

bool isExternalChunk(std::uint8_t compression) { return compression >= externalChunkFlag; }

bool isKnownCompression(std::uint8_t compression) {
    std::uint8_t used = method(compression);
    return used >= gzipCompression && used <= lz4Compression;
}

std::string externalChunkFileName(std::int32_t chunkX, std::int32_t chunkZ) {
    return "c." + std::to_string(chunkX) + "." + std::to_string(chunkZ) + ".mcc";
}

ChunkDecompression decompressChunk(const ChunkData& chunk, std::vector<std::uint8_t>& document) {
    switch (method(chunk.compression)) {
    case gzipCompression: document = inflateBytes(chunk.data, gzipWindowBits); break;
    case zlibCompression: document = inflateBytes(chunk.data, zlibWindowBits); break;
    case noCompression:
        if (chunk.data.size() <= inflateLimit) document.assign(chunk.data.begin(), chunk.data.end());
        else document.clear();
        break;
    case lz4Compression: document = decodeLz4BlockStream(chunk.data); break;
    default: document.clear(); return ChunkDecompression::UnknownMethod;
    }
    return document.empty() ? ChunkDecompression::NothingDecoded : ChunkDecompression::Done;
}
