#pragma once
// Builds LevelDB table and log files from structure, the way LevelDB writes them, so
// tests state their entries instead of byte blobs:
//   buildTable({{"key", 7, EntryKind::Value, "value"}}, {.compression = 4})
//   LogWriter log; log.addRecord(writeBatch(12, {putOp("key", "value"), deleteOp("old")}));
// Also the pieces (blocks, varints, physical records) for files no writer makes.

#include "leveldb/Entry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text);
void appendVarint(Bytes& out, std::uint64_t value);
Bytes internalKey(std::string_view userKey, std::uint64_t sequence, LevelDB::EntryKind kind);

struct TableEntry {
    std::string userKey;
    std::uint64_t sequence = 1;
    LevelDB::EntryKind kind = LevelDB::EntryKind::Value;
    std::string value;
};

struct TableOptions {
    std::uint8_t compression = 0;  // type byte of every block; 2 and 4 deflate, others stored
    std::size_t entriesPerBlock = 16;
};

// An uncompressed block: entries sharing key prefixes with their predecessor, restarts
// every 16 entries.
Bytes buildBlock(const std::vector<std::pair<Bytes, Bytes>>& entries);
// The block as stored in a table, followed by its type byte and checksum.
Bytes storeBlock(const Bytes& block, std::uint8_t compression);
Bytes blockHandle(std::uint64_t offset, std::uint64_t size);
// The 48-byte footer.
Bytes tableFooter(const Bytes& metaindexHandle, const Bytes& indexHandle);

Bytes buildTable(const std::vector<TableEntry>& entries, const TableOptions& options = {});

struct BatchOp {
    LevelDB::EntryKind kind;
    std::string key;
    std::string value;
};
BatchOp putOp(std::string key, std::string value);
BatchOp deleteOp(std::string key);
Bytes writeBatch(std::uint64_t sequence, const std::vector<BatchOp>& operations);

// The write-ahead log: records cut into fragments at 32768-byte block boundaries, block
// tails of fewer than 7 bytes padded with zeros.
class LogWriter {
public:
    void addRecord(const Bytes& record);
    // One physical record as it is, with no regard to block boundaries.
    void addPhysical(std::uint8_t type, const Bytes& payload);
    void addPadding(std::size_t count) { bytes.insert(bytes.end(), count, 0); }

    Bytes bytes;
};
