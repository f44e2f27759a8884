#pragma once
// The key ranges of a set of chunks of one dimension, to read only the table blocks that
// may hold their records.
//
// All records of chunk (x, z) begin with the same bytes: x and z (int32 LE each) in the
// Overworld, followed by the dimension (int32 LE) elsewhere (ChunkKey.h). Keys sort
// bytewise, so the records of a chunk form one range of keys.

#include "bedrock/World.h"
#include "common/VectorView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bedrock {

class ChunkRanges {
public:
    ChunkRanges(PositionSet chunks, std::int32_t dimension);

    // Whether a block whose keys lie between these user keys may hold a record of one of
    // the chunks (a LevelDB::BlockFilter).
    bool mayHold(VectorView lowest, VectorView highest) const;

    const PositionSet chunks;
    const std::int32_t dimension;

private:
    // The common first bytes of each chunk's keys, sorted bytewise.
    std::vector<std::string> prefixes;
};

} // namespace bedrock
