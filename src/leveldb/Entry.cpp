/*
 * Takes the internal keys of table files apart without copying: the resulting views point into the
 * bytes of `key`. `entry` is untouched on failure, and its value is left to the caller.
 */
#include "leveldb/Entry.h"

#include "common/ByteOrder.h"

namespace LevelDB {

bool splitInternalKey(VectorView key, Entry& entry) {
    if (key.size() < internalKeyTrailerSize) return false;
    const std::size_t userLength = key.size() - internalKeyTrailerSize;
    // A trailer of 0x501 means sequence 5, kind 1.
    const std::uint64_t trailer = loadLittleEndian<std::uint64_t>(key.data() + userLength);
    const std::uint8_t kind = static_cast<std::uint8_t>(trailer & 0xFF);
    if (kind > static_cast<std::uint8_t>(EntryKind::Value)) return false;
    entry.key = key;
    entry.userKey = key.slice(0, userLength);
    entry.sequence = trailer >> 8;
    entry.kind = static_cast<EntryKind>(kind);
    return true;
}

} // namespace LevelDB
