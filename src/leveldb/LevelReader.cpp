#include "leveldb/LevelReader.h"

#include "leveldb/Block.h"
#include "leveldb/BlockDecompression.h"
#include "leveldb/ByteCursor.h"

#include <algorithm>
#include <map>

namespace LevelDB {

namespace {

// The type byte and checksum that follow every block.
constexpr std::size_t blockTrailerSize = 5;

struct BlockHandle {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

bool readHandle(ByteCursor& cursor, BlockHandle& handle) {
    return cursor.varint64(handle.offset) && cursor.varint64(handle.size);
}

// Whether the block and its type byte and checksum lie inside the image.
bool fitsImage(const BlockHandle& handle, VectorView image) {
    return handle.size <= maxBlockSize && handle.offset <= image.size() &&
           handle.size + blockTrailerSize <= image.size() - handle.offset;
}

// The user key of an index separator; a separator too short for its trailer is taken
// whole as an upper bound and as empty as a lower one, which only widens the range.
VectorView upperUserKey(const std::vector<std::uint8_t>& separator) {
    VectorView key(separator);
    return separator.size() < internalKeyTrailerSize ? key : key.slice(0, separator.size() - internalKeyTrailerSize);
}
VectorView lowerUserKey(const std::vector<std::uint8_t>& separator) {
    return separator.size() < internalKeyTrailerSize ? VectorView() : upperUserKey(separator);
}

VectorView loadBlock(VectorView image, const BlockHandle& handle, BlockInflater& inflater) {
    const std::size_t offset = static_cast<std::size_t>(handle.offset);
    const std::size_t size = static_cast<std::size_t>(handle.size);
    return decompressBlock(image[offset + size], image.slice(offset, size), inflater);
}

} // namespace

std::int64_t LevelReader::readEntries(VectorView data, const EntryHandler& handler) {
    if (data.size() < tableFooterSize) return fail("Unable to read footer");
    if (loadLittleEndian<std::uint64_t>(data.end() - 8) != tableMagic) return fail("Invalid magic");

    ByteCursor footer(data.slice(data.size() - tableFooterSize, tableFooterSize - 8));
    BlockHandle metaindex, index;
    if (!readHandle(footer, metaindex) || !readHandle(footer, index) || !fitsImage(index, data))
        return fail("Invalid index block");
    // The index is walked whole before the first data block reuses the inflater's room.
    const VectorView indexBlock = loadBlock(data, index, inflater);

    // Offset to size; a repeated offset keeps its first size.
    std::map<std::uint64_t, std::uint64_t> dataBlocks;
    bool handlesValid = true;
    std::string blockError;
    std::vector<std::uint8_t> previousSeparator;
    bool walked = readBlockEntries(indexBlock, [&](const std::vector<std::uint8_t>& separator, VectorView value) {
        ByteCursor cursor(value);
        BlockHandle handle;
        handlesValid = readHandle(cursor, handle) && fitsImage(handle, data);
        const bool wanted = !blockFilter || blockFilter(lowerUserKey(previousSeparator), upperUserKey(separator));
        if (handlesValid && wanted) dataBlocks.emplace(handle.offset, handle.size);
        previousSeparator = separator;
        return handlesValid;
    }, blockError);
    if (!handlesValid) return fail("Invalid data block");
    if (!walked) return fail("Invalid index block");

    for (const auto& [offset, size] : dataBlocks) {
        const VectorView block = loadBlock(data, {offset, size}, inflater);
        if (block.empty()) return fail("Unable to read block");
        bool keysValid = true;
        walked = readBlockEntries(block, [&](const std::vector<std::uint8_t>& key, VectorView value) {
            Entry entry;
            keysValid = splitInternalKey(key, entry);
            if (!keysValid) return false;
            entry.value = value;
            handler(entry);
            return true;
        }, blockError);
        if (!keysValid) return fail("Invalid internal key");
        if (!walked) return fail(blockError);
    }
    return 0;
}

} // namespace LevelDB
