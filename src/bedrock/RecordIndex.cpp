/*
 * Picks the height and sub-chunk records of chosen chunks out of a file's entries, copies them
 * with their versions, and feeds those notes to an index of versions. Jobs may share one value
 * budget, which is therefore kept in atomics.
 */
#include "bedrock/RecordIndex.h"

#include "bedrock/ChunkKey.h"

namespace bedrock {

bool parseDrawnKey(VectorView userKey, std::int32_t dimension, ChunkKey& key) {
    // The key may already be filled in when this returns false, so callers must go by the result.
    if (!parseChunkKey(userKey, key) || key.dimension != dimension) return false;
    return key.tag == Data3DTag || key.tag == Data2DTag || key.tag == SubChunkPrefixTag;
}

bool ValueBudget::take(std::size_t bytes) {
    std::size_t available = left.load();
    // A failed exchange reloads `available`, so the loop checks the amount again before retrying.
    // With a limit of 100, taking 60 and then 50 fails, and a later 10 is refused too, though 40
    // are left.
    while (!spent && available >= bytes)
        if (left.compare_exchange_weak(available, available - bytes)) return true;
    spent = true;
    return false;
}

std::int64_t noteDrawnRecords(const LevelDB::EntryWalk& walk, std::int32_t dimension, const PositionSet& chunks,
                              NotedRecords& records, ValueBudget* budget) {
    return walk([&](const LevelDB::Entry& entry) {
        ChunkKey key;
        if (!parseDrawnKey(entry.userKey, dimension, key) || !chunks.contains(glm::ivec2(key.x, key.z))) return;
        NotedRecord& record = records.emplace_back();
        record.userKey.assign(reinterpret_cast<const char*>(entry.userKey.data()), entry.userKey.size());
        record.sequence = entry.sequence;
        record.kind = entry.kind;
        // A record refused by the budget keeps its key, sequence and kind, and only its value
        // stays empty.
        if (budget != nullptr && budget->take(entry.value.size()))
            record.value.assign(reinterpret_cast<const char*>(entry.value.data()), entry.value.size());
    });
}

void RecordIndex::add(const NotedRecords& records, LevelDB::SourceId source) {
    for (const NotedRecord& record : records) {
        VectorView key(reinterpret_cast<const std::uint8_t*>(record.userKey.data()), record.userKey.size());
        versions.note(key, record.sequence, record.kind, source);
    }
}

} // namespace bedrock
