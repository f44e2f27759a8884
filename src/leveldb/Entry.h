#pragma once
// One entry of a LevelDB store as the readers deliver it. LevelDB never overwrites: every
// put and every deletion is a new version of its user key, numbered by a store-wide
// sequence number, and the version with the highest number is the current one.
//
// Table files store each version under an internal key: the user key followed by an
// 8-byte little-endian trailer, (sequence << 8) | kind. The log stores write batches whose
// header holds the sequence number of the batch's first operation; the others follow on.

#include "common/VectorView.h"

#include <cstdint>

namespace LevelDB {

enum class EntryKind : std::uint8_t { Deletion = 0, Value = 1 };

inline constexpr std::size_t internalKeyTrailerSize = 8;

struct Entry {
    VectorView key;     // as stored: the internal key in a table, the user key in the log
    VectorView userKey; // the key without its trailer
    VectorView value;   // empty for a deletion from the log
    std::uint64_t sequence = 0;
    EntryKind kind = EntryKind::Value;
};

// Splits a table key into user key, sequence and kind; false when the key is shorter than
// its trailer or names a kind other than value or deletion.
bool splitInternalKey(VectorView key, Entry& entry);

} // namespace LevelDB
