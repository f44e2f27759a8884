#pragma once
// Which version of each drawn record of a dimension counts, and which chunks have their
// records spread over several files.
//
// A LevelDB store keeps older versions of a record (and deletions of it) in other tables
// and the log until it compacts them away; only the version with the highest sequence
// number counts, and a newer deletion removes the record. So before any chunk is decoded,
// every file's height and sub-chunk records of the dimension are noted with their version
// (noteDrawnRecords, one job per file), and the index is built from all of them in file
// order. A load then keeps only the current records of its file.
//
// A chunk whose current records all sit in one file is rendered in that file's load; a
// "split" chunk is carried decoded through the merges and rendered after the last one.

#include "bedrock/World.h"
#include "common/VectorView.h"
#include "leveldb/NewestVersions.h"
#include "leveldb/Reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bedrock {

struct NotedRecord {
    std::string userKey;
    std::uint64_t sequence = 0;
    LevelDB::EntryKind kind = LevelDB::EntryKind::Value;
};
using NotedRecords = std::vector<NotedRecord>;

// Whether the key is that of a height or sub-chunk record of `dimension`.
bool isDrawnRecord(VectorView userKey, std::int32_t dimension);

// Notes the drawn records of one file image. Returns the reader's status (-1 with its
// `error` on failure; the records before the failure stay noted).
std::int64_t noteDrawnRecords(LevelDB::Reader& reader, VectorView image, std::int32_t dimension,
                              NotedRecords& records);

struct RecordIndex {
    // Notes one file's records; files are added in the order of their source ids.
    void add(const NotedRecords& records, LevelDB::SourceId source);
    // Fills `splitChunks` once every file is added.
    void findSplitChunks();

    LevelDB::NewestVersions versions;
    PositionSet splitChunks;
};

} // namespace bedrock
