#pragma once
// The entries of one table block (index or data), after decompression:
//   entry*            varint32 shared, varint32 unshared, varint32 value length,
//                     the unshared key bytes, the value bytes
//   uint32 LE restart[count]   (not used: entries are read in order from the start)
//   uint32 LE count
// An entry's key is the first `shared` bytes of the previous entry's key followed by its
// unshared bytes; the first entry of a block shares nothing.

#include "common/VectorView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LevelDB {

// Receives each key (rebuilt in one reused buffer) and a view of its value; returning
// false stops the walk.
using BlockEntryCallback = std::function<bool(const std::vector<std::uint8_t>& key, VectorView value)>;

// Walks the block's entries in stored order. False with `error` set when the restart
// count does not fit the block or an entry reaches outside the entry area; entries
// before it have been delivered. False without an error when the callback stopped.
bool readBlockEntries(VectorView block, const BlockEntryCallback& callback, std::string& error);

} // namespace LevelDB
