#include "support/RegionBuilder.h"

#include "io/Inflate.h"
#include "io/Lz4BlockStream.h"
#include "io/XxHash32.h"
#include "support/Deflate.h"
#include "support/NbtBuilder.h"

#include <lz4.h>

#include <stdexcept>
#include <string_view>

namespace {

constexpr std::size_t sector = 4096;

void appendLittle(std::vector<std::uint8_t>& out, std::int64_t value) {
    auto bytes = nbtNumberBytes(value, 4, NBT::Endian::Little);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void appendBlockHeader(std::vector<std::uint8_t>& out, std::uint8_t token, std::size_t compressed,
                       std::size_t decompressed, std::uint32_t checksum) {
    constexpr std::string_view magic = "LZ4Block";
    out.insert(out.end(), magic.begin(), magic.end());
    out.push_back(token);
    appendLittle(out, static_cast<std::int64_t>(compressed));
    appendLittle(out, static_cast<std::int64_t>(decompressed));
    appendLittle(out, checksum);
}

} // namespace

void setRegionLocation(std::vector<std::uint8_t>& file, int index, std::uint32_t offset, std::uint8_t count) {
    file[4 * index] = static_cast<std::uint8_t>(offset >> 16);
    file[4 * index + 1] = static_cast<std::uint8_t>(offset >> 8);
    file[4 * index + 2] = static_cast<std::uint8_t>(offset);
    file[4 * index + 3] = count;
}

std::vector<std::uint8_t> buildRegionFile(const std::vector<RegionRecord>& records, bool padLastSector) {
    std::vector<std::uint8_t> file(2 * sector, 0);
    for (const auto& record : records) {
        auto offset = static_cast<std::uint32_t>(file.size() / sector);
        auto length = nbtNumberBytes(static_cast<std::int64_t>(record.payload.size() + 1), 4, NBT::Endian::Big);
        file.insert(file.end(), length.begin(), length.end());
        file.push_back(record.compression);
        file.insert(file.end(), record.payload.begin(), record.payload.end());
        std::size_t sectors = (file.size() - offset * sector + sector - 1) / sector;
        file.resize((offset + sectors) * sector, 0);
        setRegionLocation(file, record.index, offset, static_cast<std::uint8_t>(sectors));
        auto stamp = nbtNumberBytes(record.timestamp, 4, NBT::Endian::Big);
        std::copy(stamp.begin(), stamp.end(), file.begin() + sector + 4 * record.index);
    }
    if (!padLastSector && !records.empty()) {
        const auto& last = records.back();
        std::size_t lastStart = file.size() - ((last.payload.size() + 5 + sector - 1) / sector) * sector;
        file.resize(lastStart + last.payload.size() + 5);
    }
    return file;
}

std::vector<std::uint8_t> encodeLz4BlockStream(VectorView bytes, std::size_t blockSize, bool compress) {
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
        VectorView block = bytes.slice(at, blockSize);
        std::uint32_t checksum = xxHash32(block, lz4BlockChecksumSeed) & lz4BlockChecksumMask;
        std::vector<std::uint8_t> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(block.size()))));
        int packedSize = compress ? LZ4_compress_default(reinterpret_cast<const char*>(block.data()),
                                                         reinterpret_cast<char*>(packed.data()),
                                                         static_cast<int>(block.size()), static_cast<int>(packed.size()))
                                  : 0;
        if (packedSize > 0 && static_cast<std::size_t>(packedSize) < block.size()) {
            appendBlockHeader(out, lz4BlockCompressed | 6, static_cast<std::size_t>(packedSize), block.size(), checksum);
            out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
        } else {
            appendBlockHeader(out, lz4BlockStored | 6, block.size(), block.size(), checksum);
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    appendBlockHeader(out, lz4BlockStored | 6, 0, 0, 0);
    return out;
}

std::vector<std::uint8_t> compressChunkPayload(VectorView document, std::uint8_t method) {
    switch (method) {
    case 1: return deflateBytes(document, gzipWindowBits);
    case 2: return deflateBytes(document, zlibWindowBits);
    case 3: return {document.begin(), document.end()};
    case 4: return encodeLz4BlockStream(document, 4096);
    default: throw std::invalid_argument("no such chunk compression method");
    }
}
