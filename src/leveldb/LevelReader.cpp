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

// Whether the block and its type byte and checksum lie inside a table of `size` bytes.
bool fitsTable(const BlockHandle& handle, std::uint64_t size) {
    return handle.size <= maxBlockSize && handle.offset <= size && handle.size + blockTrailerSize <= size - handle.offset;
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

// The block's content, empty when it cannot be read or decompressed.
VectorView loadBlock(TableSource& table, const BlockHandle& handle, BlockInflater& inflater) {
    const std::size_t size = static_cast<std::size_t>(handle.size);
    VectorView stored;
    if (!table.read(handle.offset, size + blockTrailerSize, stored)) return {};
    return decompressBlock(stored[size], stored.slice(0, size), inflater);
}

} // namespace

std::int64_t LevelReader::readEntries(VectorView data, const EntryHandler& handler) {
    TableImage image(data);
    return readTable(image, handler);
}

EntryWalk LevelReader::walk(TableSource& table) {
    return [this, &table](const EntryHandler& handler) { return readTable(table, handler); };
}

std::int64_t LevelReader::readTable(TableSource& table, const EntryHandler& handler) {
    const std::uint64_t size = table.size();
    VectorView footerBytes;
    if (size < tableFooterSize || !table.read(size - tableFooterSize, tableFooterSize, footerBytes))
        return fail("Unable to read footer");
    if (loadLittleEndian<std::uint64_t>(footerBytes.end() - 8) != tableMagic) return fail("Invalid magic");

    ByteCursor footer(footerBytes.slice(0, tableFooterSize - 8));
    BlockHandle metaindex, index;
    if (!readHandle(footer, metaindex) || !readHandle(footer, index) || !fitsTable(index, size))
        return fail("Invalid index block");
    // The index is walked whole before the first data block reuses the inflater's room
    // and the table's buffer.
    const VectorView indexBlock = loadBlock(table, index, inflater);

    // Offset to size; a repeated offset keeps its first size.
    std::map<std::uint64_t, std::uint64_t> dataBlocks;
    bool handlesValid = true;
    std::string blockError;
    std::vector<std::uint8_t> previousSeparator;
    bool walked = readBlockEntries(indexBlock, [&](const std::vector<std::uint8_t>& separator, VectorView value) {
        ByteCursor cursor(value);
        BlockHandle handle;
        handlesValid = readHandle(cursor, handle) && fitsTable(handle, size);
        const bool wanted = !blockFilter || blockFilter(lowerUserKey(previousSeparator), upperUserKey(separator));
        if (handlesValid && wanted) dataBlocks.emplace(handle.offset, handle.size);
        previousSeparator = separator;
        return handlesValid;
    }, blockError);
    if (!handlesValid) return fail("Invalid data block");
    if (!walked) return fail("Invalid index block");

    for (const auto& [offset, blockSize] : dataBlocks) {
        const VectorView block = loadBlock(table, {offset, blockSize}, inflater);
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
