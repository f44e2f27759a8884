/*
 * Keeps one version per user key in a hash map: note() replaces it only for a strictly higher
 * sequence, and isCurrent() compares an entry with what remains.
 */
#include "leveldb/NewestVersions.h"

namespace LevelDB {

void NewestVersions::note(VectorView userKey, std::uint64_t sequence, EntryKind kind, SourceId source) {
    const Version version{sequence, source, kind};
    // The transparent hash allows lookup by view, so a string is built only for a key not seen
    // before.
    auto found = versions.find(asText(userKey));
    if (found == versions.end()) versions.emplace(std::string(asText(userKey)), version);
    else if (sequence > found->second.sequence) found->second = version;
}

const Version* NewestVersions::newest(VectorView userKey) const {
    auto found = versions.find(asText(userKey));
    return found == versions.end() ? nullptr : &found->second;
}

bool NewestVersions::isCurrent(VectorView userKey, std::uint64_t sequence, SourceId source) const {
    const Version* version = newest(userKey);
    return version != nullptr && version->kind == EntryKind::Value && version->sequence == sequence &&
           version->source == source;
}

} // namespace LevelDB
