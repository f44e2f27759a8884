#pragma once
// Which version of each user key is current. A LevelDB store keeps several versions of a
// key, in several tables and the log; the one with the highest sequence number counts,
// and when that one is a deletion the key is gone. This is what LevelDB itself returns.
//
// Only keys and version numbers are kept, never values, so a large store can be resolved
// in two passes without holding its values:
//   1. note() every entry of every file (or only the keys the caller cares about),
//      naming each file by a SourceId of the caller's choosing;
//   2. read the files again one at a time and keep an entry only when isCurrent() says
//      so: a stale copy, an entry whose newest version is a deletion, and the deletions
//      themselves are dropped, and of two identical copies in different files only the
//      one noted first survives.
// StoreVersions.h runs both passes over a LevelDirectory.

#include "common/VectorView.h"
#include "leveldb/Entry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace LevelDB {

using SourceId = std::uint32_t;

struct Version {
    std::uint64_t sequence = 0;
    SourceId source = 0;
    EntryKind kind = EntryKind::Value;
};

class NewestVersions {
public:
    // Keeps this version when it is newer than the one known for the key. Of equal
    // sequence numbers (copies of one write) the first noted stays.
    void note(VectorView userKey, std::uint64_t sequence, EntryKind kind, SourceId source);
    void note(const Entry& entry, SourceId source) { note(entry.userKey, entry.sequence, entry.kind, source); }

    // The newest version noted for the key, or nullptr.
    const Version* newest(VectorView userKey) const;

    // Whether this is the newest version of its key, from this source, and not a deletion.
    bool isCurrent(VectorView userKey, std::uint64_t sequence, SourceId source) const;
    bool isCurrent(const Entry& entry, SourceId source) const {
        return isCurrent(entry.userKey, entry.sequence, source);
    }

    // Calls visit(userKey, version) for every key whose newest version is a value.
    template <typename Visit> void forEachLiveKey(Visit&& visit) const {
        for (const auto& [key, version] : versions)
            if (version.kind == EntryKind::Value) visit(VectorView(asBytes(key), key.size()), version);
    }

    std::size_t keyCount() const { return versions.size(); }

private:
    static std::string_view asText(VectorView bytes) {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    static const std::uint8_t* asBytes(const std::string& key) {
        return reinterpret_cast<const std::uint8_t*>(key.data());
    }

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    std::unordered_map<std::string, Version, KeyHash, std::equal_to<>> versions;
};

} // namespace LevelDB
