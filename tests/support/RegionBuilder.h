#pragma once
// Builds region files from structure: each record goes into its own run of 4096-byte
// sectors after the header, in the order given. Also compresses chunk documents with each
// of the methods a record can name.

#include "common/VectorView.h"

#include <cstdint>
#include <vector>

struct RegionRecord {
    int index = 0;                     // slot: (z & 31) * 32 + (x & 31)
    std::uint8_t compression = 2;
    std::vector<std::uint8_t> payload; // the bytes after the compression byte
    std::uint32_t timestamp = 0;
};

// padLastSector false leaves the file ending right after the last record, as some
// servers write it.
std::vector<std::uint8_t> buildRegionFile(const std::vector<RegionRecord>& records, bool padLastSector = true);

// Points slot `index` at the given sector offset and count.
void setRegionLocation(std::vector<std::uint8_t>& file, int index, std::uint32_t offset, std::uint8_t count);

// The payload of a record of method 1 (gzip), 2 (zlib), 3 (none) or 4 (LZ4 block stream).
std::vector<std::uint8_t> compressChunkPayload(VectorView document, std::uint8_t method);

// The LZ4 block framing of method 4, cut into blocks of blockSize bytes; stored blocks
// (method 0x10) instead of LZ4 ones when `compress` is false.
std::vector<std::uint8_t> encodeLz4BlockStream(VectorView bytes, std::size_t blockSize = 65536, bool compress = true);
