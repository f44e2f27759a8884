/*
 * Turns a run of LZ4 blocks back into one byte vector. The loop in decodeLz4BlockStream reads a
 * header, tests its stated lengths before allocating anything for them, then decodes the block
 * straight onto the end of the output and checks its hash. A block that fails a step ends the loop
 * and keeps the earlier ones, while passing the limit discards everything.
 */
#include "io/Lz4BlockStream.h"

#include "io/XxHash32.h"
#include "common/ByteOrder.h"

#include <lz4.h>

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view magic = "LZ4Block";

struct BlockHeader {
    std::uint8_t method;
    std::int32_t compressedLength;
    std::int32_t decompressedLength;
    std::uint32_t checksum;
};

bool readHeader(VectorView input, std::size_t at, BlockHeader& header) {
    // `at` must not be beyond the end of the input, or this subtraction would wrap; the decoding
    // loop advances only over bytes it has checked.
    if (input.size() - at < lz4BlockHeaderSize) return false;
    const std::uint8_t* bytes = input.data() + at;
    if (std::memcmp(bytes, magic.data(), magic.size()) != 0) return false;
    header.method = bytes[8] & 0xF0;
    header.compressedLength = loadLittleEndian<std::int32_t>(bytes + 9);
    header.decompressedLength = loadLittleEndian<std::int32_t>(bytes + 13);
    header.checksum = loadLittleEndian<std::uint32_t>(bytes + 17);
    // Negative lengths stop here because the later casts to unsigned types would make them huge.
    return header.compressedLength >= 0 && header.decompressedLength >= 0;
}

// LZ4 cannot expand data more than 255 times, so larger stated sizes are damage and are
// never allocated.
bool plausible(const BlockHeader& header) {
    auto compressed = static_cast<std::uint64_t>(header.compressedLength);
    auto decompressed = static_cast<std::uint64_t>(header.decompressedLength);
    if (header.method == lz4BlockStored) return compressed == decompressed;
    // With 10 compressed bytes, a block may state at most 10 * 255 + 16 = 2566 decompressed ones.
    return header.method == lz4BlockCompressed && decompressed <= compressed * 255 + 16;
}

// Appends one block's content to `output`, or leaves `output` as it was.
bool appendBlock(VectorView block, const BlockHeader& header, std::vector<std::uint8_t>& output) {
    std::size_t start = output.size();
    auto length = static_cast<std::size_t>(header.decompressedLength);
    output.resize(start + length);
    bool decoded;
    if (header.method == lz4BlockStored) {
        std::memcpy(output.data() + start, block.data(), length);
        decoded = true;
    } else {
        int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                           reinterpret_cast<char*>(output.data() + start),
                                           header.compressedLength, header.decompressedLength);
        // LZ4 returns a negative number for malformed data, so this one comparison rejects both
        // that and a short result.
        decoded = produced == header.decompressedLength;
    }
    VectorView content(output.data() + start, length);
    if (decoded && (xxHash32(content, lz4BlockChecksumSeed) & lz4BlockChecksumMask) == header.checksum) return true;
    output.resize(start);
    return false;
}

} // namespace

std::vector<std::uint8_t> decodeLz4BlockStream(VectorView input, std::size_t limit) {
    std::vector<std::uint8_t> output;
    std::size_t at = 0;
    BlockHeader header;
    while (readHeader(input, at, header)) {
        // Tested before plausible(), so the method of the end block does not matter.
        if (header.compressedLength == 0 && header.decompressedLength == 0) break;
        at += lz4BlockHeaderSize;
        if (!plausible(header) || input.size() - at < static_cast<std::size_t>(header.compressedLength)) break;
        // The output never outgrows `limit`, so the difference cannot wrap.
        if (static_cast<std::size_t>(header.decompressedLength) > limit - output.size()) return {};
        if (!appendBlock(input.slice(at, header.compressedLength), header, output)) break;
        at += static_cast<std::size_t>(header.compressedLength);
    }
    return output;
}
