/*
 * Tracks which chunk positions a file touches and whether its keys came in order, then compares
 * the files to find the chunks that no single file decides. While a file is read, firstVersion
 * compares each entry with the one before it, so it must see them in file order.
 */
#include "bedrock/FileChunks.h"

#include <algorithm>
#include <unordered_map>

namespace bedrock {

namespace {

bool positionBefore(glm::ivec2 a, glm::ivec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

} // namespace

bool FileChunks::firstVersion(const LevelDB::Entry& entry) {
    const VectorView key = entry.userKey;
    const bool sameKey = std::equal(key.begin(), key.end(), previousKey.begin(), previousKey.end());
    if (sameKey) {
        // Versions of one key must come with falling sequence numbers: 9 then 7 is in order, 7
        // then 9 is not.
        if (entry.sequence > previousSequence) inKeyOrder = false;
    } else if (std::lexicographical_compare(key.begin(), key.end(), previousKey.begin(), previousKey.end())) {
        inKeyOrder = false;
    }
    previousKey.assign(key.begin(), key.end());
    previousSequence = entry.sequence;
    return !sameKey;
}

void FileChunks::finish() {
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(positions.begin(), positions.end(), positionBefore);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

PositionSet findMixedChunks(const std::vector<FileChunks>& files) {
    PositionSet mixed;
    std::unordered_map<glm::ivec2, std::size_t, CoordinateHash> firstFile;
    std::size_t positions = 0;
    for (const FileChunks& file : files) positions += file.positions.size();
    firstFile.reserve(positions);
    for (std::size_t file = 0; file < files.size(); ++file) {
        for (glm::ivec2 position : files[file].positions) {
            // try_emplace keeps the index of the first file that had the position: one in files 0
            // and 2 becomes mixed when file 2 is reached.
            auto [at, first] = firstFile.try_emplace(position, file);
            if (!files[file].inKeyOrder || (!first && at->second != file)) mixed.insert(position);
        }
    }
    return mixed;
}

bool touchesAny(const FileChunks& file, const PositionSet& chunks) {
    return std::any_of(file.positions.begin(), file.positions.end(),
                       [&](glm::ivec2 position) { return chunks.contains(position); });
}

} // namespace bedrock
