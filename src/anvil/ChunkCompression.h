#pragma once
// The compression byte of a chunk record and the decoding of its payload into the chunk's
// big-endian NBT document.
//   1  gzip                 2  zlib                3  none (the document itself)
//   4  LZ4 block stream (Lz4BlockStream.h)
//   128 + n: an external chunk. The record is empty; the payload, compressed with method
//      n, is the whole file "c.X.Z.mcc" (absolute chunk coordinates) beside the region
//      file. The region reads that file when it cuts out the record.
// Every other value (127 is the game's "custom" method) is unknown.

#include "anvil/ChunkData.h"
#include "chunk/PackedCellsPool.h"
#include "io/Inflate.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint8_t gzipCompression = 1;
inline constexpr std::uint8_t zlibCompression = 2;
inline constexpr std::uint8_t noCompression = 3;
inline constexpr std::uint8_t lz4Compression = 4;
inline constexpr std::uint8_t externalChunkFlag = 128;

enum class ChunkDecompression {
    Done,              // the document is in the output
    UnknownMethod,     // the compression byte names no method this program reads
    NothingDecoded,    // the payload gave no bytes (damaged, cut, empty, or over inflateLimit)
};

bool isExternalChunk(std::uint8_t compression);
bool isKnownCompression(std::uint8_t compression);
std::string externalChunkFileName(std::int32_t chunkX, std::int32_t chunkZ);

ChunkDecompression decompressChunk(const ChunkData& chunk, std::vector<std::uint8_t>& document);

// What decompressing and decoding records one after another keeps between them: once the
// inflater's room has grown to the largest document, no record allocates, clears or copies
// anything to be inflated, and the packed sections of each chunk reuse those of the last.
struct ChunkBuffers {
    BlockInflater inflater;
    std::vector<std::uint8_t> spare; // the documents of LZ4 records
    chunk::PackedCellsPool packedSections;
};

// The same decoding, with `document` viewing the buffers (or, for uncompressed records, the
// record itself): valid until the buffers decode the next record.
ChunkDecompression decompressChunk(const ChunkData& chunk, ChunkBuffers& buffers, VectorView& document);
