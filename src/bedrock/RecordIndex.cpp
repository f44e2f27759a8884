#include "bedrock/RecordIndex.h"

#include "bedrock/ChunkKey.h"

#include <unordered_map>

namespace bedrock {

bool isDrawnRecord(VectorView userKey, std::int32_t dimension) {
    ChunkKey key;
    if (!parseChunkKey(userKey, key) || key.dimension != dimension) return false;
    return key.tag == Data3DTag || key.tag == Data2DTag || key.tag == SubChunkPrefixTag;
}

std::int64_t noteDrawnRecords(LevelDB::Reader& reader, VectorView image, std::int32_t dimension,
                              NotedRecords& records) {
    return reader.readEntries(image, [&](const LevelDB::Entry& entry) {
        if (!isDrawnRecord(entry.userKey, dimension)) return;
        records.push_back({std::string(reinterpret_cast<const char*>(entry.userKey.data()), entry.userKey.size()),
                           entry.sequence, entry.kind});
    });
}

void RecordIndex::add(const NotedRecords& records, LevelDB::SourceId source) {
    for (const NotedRecord& record : records) {
        VectorView key(reinterpret_cast<const std::uint8_t*>(record.userKey.data()), record.userKey.size());
        versions.note(key, record.sequence, record.kind, source);
    }
}

void RecordIndex::findSplitChunks() {
    std::unordered_map<glm::ivec2, LevelDB::SourceId, CoordinateHash> sourceOf;
    versions.forEachLiveKey([&](VectorView userKey, const LevelDB::Version& version) {
        ChunkKey key;
        if (!parseChunkKey(userKey, key)) return;
        const glm::ivec2 position(key.x, key.z);
        auto [at, first] = sourceOf.try_emplace(position, version.source);
        if (!first && at->second != version.source) splitChunks.insert(position);
    });
}

} // namespace bedrock
