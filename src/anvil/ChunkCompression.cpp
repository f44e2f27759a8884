/*
 * Turns a record's payload into NBT bytes according to its compression byte, once the external
 * flag has been taken off. Both decompressChunk overloads run the same switch: one hands out a
 * view into the caller's buffers or the record, the other copies that view into a vector. Decoders
 * are not asked for an error; an empty result is what counts as failure.
 */
#include "anvil/ChunkCompression.h"

#include "io/Inflate.h"
#include "io/Lz4BlockStream.h"

namespace {

std::uint8_t method(std::uint8_t compression) {
    // 130 becomes 2 (zlib), while a bare 128 becomes 0, which matches no method.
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

ChunkDecompression decompressChunk(const ChunkData& chunk, ChunkBuffers& buffers, VectorView& document) {
    // Cleared first, so a branch that sets nothing ends as NothingDecoded instead of showing the
    // previous record's bytes.
    document = {};
    switch (method(chunk.compression)) {
    case gzipCompression: buffers.inflater.inflate(chunk.data, gzipWindowBits, inflateLimit, document); break;
    case zlibCompression: buffers.inflater.inflate(chunk.data, zlibWindowBits, inflateLimit, document); break;
    case noCompression:
        // No copy is made: the view points at the record's own bytes. An oversized payload leaves
        // it empty.
        if (chunk.data.size() <= inflateLimit) document = chunk.data;
        break;
    case lz4Compression:
        // Kept in the buffers because the view must outlive this call; the next LZ4 record
        // replaces these bytes.
        buffers.spare = decodeLz4BlockStream(chunk.data);
        document = VectorView(buffers.spare);
        break;
    default: return ChunkDecompression::UnknownMethod;
    }
    return document.empty() ? ChunkDecompression::NothingDecoded : ChunkDecompression::Done;
}

ChunkDecompression decompressChunk(const ChunkData& chunk, std::vector<std::uint8_t>& document) {
    ChunkBuffers buffers;
    VectorView view;
    ChunkDecompression status = decompressChunk(chunk, buffers, view);
    // The view may point into the local buffers, so the bytes are copied out before those are
    // destroyed.
    document.assign(view.begin(), view.end());
    return status;
}
