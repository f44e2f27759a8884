/*
 * Walks a table block from its first entry to the restart array, rebuilding each key from the one
 * before it. Values are passed on as views into the block, while the key buffer changes with the
 * next entry, so a callback must copy a key it wants to keep.
 */
#include "leveldb/Block.h"

#include "leveldb/ByteCursor.h"

namespace LevelDB {

namespace {

// The bytes before the restart array, or false when the array does not fit the block.
bool entryArea(VectorView block, VectorView& area) {
    if (block.size() < 4) return false;
    // Widened to 64 bits because a count of 0xFFFFFFFF would make the trailer wrap to 0 in 32
    // bits.
    const std::uint64_t count = loadLittleEndian<std::uint32_t>(block.end() - 4);
    const std::uint64_t trailer = 4 * count + 4;
    if (trailer > block.size()) return false;
    area = block.slice(0, block.size() - static_cast<std::size_t>(trailer));
    return true;
}

} // namespace

bool readBlockEntries(VectorView block, const BlockEntryCallback& callback, std::string& error) {
    VectorView area;
    if (!entryArea(block, area)) {
        error = "Invalid block restarts";
        return false;
    }
    ByteCursor cursor(area);
    std::vector<std::uint8_t> key;
    while (!cursor.atEnd()) {
        std::uint32_t shared = 0, unshared = 0, valueLength = 0;
        VectorView keyPart, value;
        if (!cursor.varint32(shared) || !cursor.varint32(unshared) || !cursor.varint32(valueLength) ||
            shared > key.size() || !cursor.bytes(unshared, keyPart) || !cursor.bytes(valueLength, value)) {
            error = "Invalid block entry";
            return false;
        }
        // `key` still holds the previous key: after "apple", shared 3 and the bytes "ly" give
        // "apply".
        key.resize(shared);
        key.insert(key.end(), keyPart.begin(), keyPart.end());
        if (!callback(key, value)) return false;
    }
    return true;
}

} // namespace LevelDB
