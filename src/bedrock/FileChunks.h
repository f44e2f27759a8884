#pragma once
// Which chunks each file of a Bedrock store touches, and which of them only one file
// decides.
//
// A LevelDB store keeps older versions of a record (and deletions of it) in other tables
// and the log until it compacts them away, and only the version with the highest sequence
// number counts. When every version of every drawn record of a chunk sits in one file,
// that file alone decides the chunk: a table stores the versions of a key newest first,
// so its first version of each key is the current one. A load therefore draws its chunks
// at once and notes here the chunks its file touches. A chunk touched by several files
// is "mixed"; it is drawn again once every file is loaded, from the current versions of
// its records only (RecordIndex.h).

#include "bedrock/World.h"
#include "leveldb/Entry.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace bedrock {

class FileChunks {
public:
    // Notes a drawn record of the dimension, of any version or kind, in file order.
    void add(glm::ivec2 position) {
        if (positions.empty() || positions.back() != position) positions.push_back(position);
    }
    // Whether this table entry is the first (newest) version of its key in the file. A
    // table whose keys are out of order cannot decide its chunks: they all count as mixed.
    bool firstVersion(const LevelDB::Entry& entry);
    // Sorts and deduplicates the positions once the file is read.
    void finish();

    std::vector<glm::ivec2> positions;
    bool inKeyOrder = true;
    // The file could not be read: it contributes nothing, also when drawn again.
    bool failed = false;

private:
    std::vector<std::uint8_t> previousKey;
    std::uint64_t previousSequence = 0;
};

// The chunks touched by more than one file, and every chunk of a file out of key order.
PositionSet findMixedChunks(const std::vector<FileChunks>& files);

// Whether the file touches any of the chunks.
bool touchesAny(const FileChunks& file, const PositionSet& chunks);

} // namespace bedrock
