#include "bedrock/RecordIndex.h"

#include "bedrock/ChunkKey.h"

namespace bedrock {

bool parseDrawnKey(VectorView userKey, std::int32_t dimension, ChunkKey& key) {
    if (!parseChunkKey(userKey, key) || key.dimension != dimension) return false;
    return key.tag == Data3DTag || key.tag == Data2DTag || key.tag == SubChunkPrefixTag;
}

std::int64_t noteDrawnRecords(LevelDB::Reader& reader, VectorView image, std::int32_t dimension,
                              const PositionSet& chunks, NotedRecords& records) {
    return reader.readEntries(image, [&](const LevelDB::Entry& entry) {
        ChunkKey key;
        if (!parseDrawnKey(entry.userKey, dimension, key) || !chunks.contains(glm::ivec2(key.x, key.z))) return;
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

} // namespace bedrock
