/*
 * Adapts the simpler ways of receiving entries to the virtual readEntries(): the visitor and
 * vector forms wrap the view form, which wraps the handler.
 */
#include "leveldb/Reader.h"

namespace LevelDB {

EntryWalk Reader::walk(VectorView data) {
    return [this, data](const EntryHandler& handler) { return readEntries(data, handler); };
}

std::int64_t Reader::read(VectorView data, EntryCallback callback) {
    // One vector is refilled for each entry, so a callback must copy a key it wants to keep.
    std::vector<std::uint8_t> key;
    return readEntries(data, [&](const Entry& entry) {
        key.assign(entry.key.begin(), entry.key.end());
        callback(key, entry.value);
    });
}

std::int64_t Reader::read(const std::vector<std::uint8_t>& data, Visitor& visitor) {
    return read(VectorView(data), [&visitor](const std::vector<std::uint8_t>& key, VectorView value) {
        visitor.visit(key, value);
    });
}

std::int64_t Reader::read(const std::vector<std::uint8_t>& data, EntryCallback callback) {
    return read(VectorView(data), std::move(callback));
}

} // namespace LevelDB
