#pragma once
// The store-wide versions of the records of the mixed chunks (FileChunks.h): every file's
// height and sub-chunk records of those chunks are noted with their version
// (noteDrawnRecords, one job per file), and the index is built from all of them in file
// order. The notes keep the records' values too, within a budget, so that the current
// records can be decoded from them; beyond it each file is read a second time instead.

#include "bedrock/World.h"
#include "common/VectorView.h"
#include "leveldb/NewestVersions.h"
#include "leveldb/Reader.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace bedrock {

struct ChunkKey;

struct NotedRecord {
    std::string userKey;
    std::uint64_t sequence = 0;
    LevelDB::EntryKind kind = LevelDB::EntryKind::Value;
    std::string value; // kept while the budget lasts
};

// The bytes of values the notes of one run may keep, shared by its jobs.
class ValueBudget {
public:
    explicit ValueBudget(std::size_t limit) : left(limit) {}
    // Takes `bytes` from the budget; false, from then on, once it does not last.
    bool take(std::size_t bytes);
    // Whether some value was not kept.
    bool exhausted() const { return spent; }

private:
    std::atomic<std::size_t> left;
    std::atomic<bool> spent = false;
};
using NotedRecords = std::vector<NotedRecord>;

// Parses the key when it is that of a height or sub-chunk record of `dimension`.
bool parseDrawnKey(VectorView userKey, std::int32_t dimension, ChunkKey& key);

// Notes the drawn records of `chunks` among the entries of one file, with their values
// while `budget` (may be null) lasts. Returns the walk's status (-1, with the reader's
// `error`, on failure; the records before the failure stay noted).
std::int64_t noteDrawnRecords(const LevelDB::EntryWalk& walk, std::int32_t dimension, const PositionSet& chunks,
                              NotedRecords& records, ValueBudget* budget = nullptr);

struct RecordIndex {
    // Notes one file's records; files are added in the order of their source ids.
    void add(const NotedRecords& records, LevelDB::SourceId source);

    LevelDB::NewestVersions versions;
};

} // namespace bedrock
