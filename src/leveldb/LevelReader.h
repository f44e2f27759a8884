#pragma once
// Reads a LevelDB table file (".ldb"):
//   data blocks    each followed by its compression type byte and a 4-byte checksum
//   meta blocks    (filters; never read)
//   metaindex block, index block
//   footer, the last 48 bytes: metaindex handle, index handle (each two varint64:
//                  offset, size), padding, uint64 LE magic 0xdb4775248b80fb57
// Each index entry's value is the handle of one data block. Data blocks are read in file
// order; their keys are internal keys (Entry.h). The table is read from its footer inward
// (TableSource.h): a table whose footer or index is damaged is refused having read no
// data block.
//
// Failure texts: "Unable to read footer", "Invalid magic", "Invalid index block",
// "Invalid data block" (a handle that is malformed or reaches past the file), "Unable to
// read block" (a block that does not decompress), "Invalid block restarts", "Invalid block
// entry", "Invalid internal key".

#include "io/Inflate.h"
#include "leveldb/Reader.h"
#include "leveldb/TableSource.h"

namespace LevelDB {

inline constexpr std::uint64_t tableMagic = 0xdb4775248b80fb57ULL;
inline constexpr std::size_t tableFooterSize = 48;

// Decides from a data block's user-key bounds whether the block is read at all. Every key
// of the block lies between `lowest` and `highest` inclusive (both may lie outside the
// block; the first block's `lowest` is empty).
using BlockFilter = std::function<bool(VectorView lowest, VectorView highest)>;

class LevelReader : public Reader {
public:
    std::int64_t readEntries(VectorView data, const EntryHandler& handler) override;
    // The same over a table read range by range; 0 on success, -1 with `error` set.
    std::int64_t readTable(TableSource& table, const EntryHandler& handler);
    // readTable over `table`, which must outlive the walk.
    EntryWalk walk(TableSource& table);
    using Reader::walk;

    // When set, data blocks it refuses are neither decompressed nor delivered.
    BlockFilter blockFilter;

private:
    BlockInflater inflater;
};

} // namespace LevelDB
