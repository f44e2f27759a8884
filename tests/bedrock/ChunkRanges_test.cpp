/*
 * Asks, for a set of chunks in one dimension, whether a table block may hold their records, given
 * the lowest and highest key that bound it. Keys are built as raw bytes, since the answer depends
 * on their byte order and not on the numeric order of the coordinates. An empty lowest key stands
 * for a block with nothing before it.
 */
#include "bedrock/ChunkRanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bedrock::ChunkRanges;

namespace {

std::vector<std::uint8_t> keyOf(std::int32_t x, std::int32_t z, std::vector<std::uint8_t> rest) {
    std::vector<std::uint8_t> key;
    for (std::int32_t value : {x, z})
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    key.insert(key.end(), rest.begin(), rest.end());
    return key;
}

struct RangeCase {
    const char* name;
    std::int32_t dimension;
    std::vector<std::uint8_t> lowest, highest;
    bool mayHold;
};

class ChunkRangeCases : public ::testing::TestWithParam<RangeCase> {};

// The chunks (2, 3) and (-1, 0), in the Overworld or the Nether.
TEST_P(ChunkRangeCases, ReadEveryBlockThatMayHoldTheirRecords) {
    const RangeCase& c = GetParam();
    ChunkRanges ranges({glm::ivec2(2, 3), glm::ivec2(-1, 0)}, c.dimension);
    EXPECT_EQ(ranges.mayHold(c.lowest, c.highest), c.mayHold) << c.name;
}

// Chunk (2, 3) starts with 02 and chunk (-1, 0) with FF, so a block from x 3 to x 4 falls between
// them. The separator 2,0,0,0,3,0,0,1 is no full key, yet it sorts after each key of (2, 3), whose
// eighth byte is 0. In the Nether the byte after the position is 1, below both the End's 2 and the
// Overworld tags from 43.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ChunkRangeCases,
    ::testing::Values(
        RangeCase{"block of the chunk alone", 0, keyOf(2, 3, {43}), keyOf(2, 3, {47, 4}), true},
        RangeCase{"first block of the table", 0, {}, keyOf(2, 3, {43}), true},
        RangeCase{"block ending just before the chunk", 0, {}, keyOf(1, 3, {118}), false},
        RangeCase{"block starting in the chunk's last record", 0, keyOf(2, 3, {118}), keyOf(9, 9, {43}), true},
        RangeCase{"block spanning the chunk", 0, keyOf(1, 0, {43}), keyOf(3, 0, {43}), true},
        RangeCase{"block between the two chunks", 0, keyOf(3, 3, {43}), keyOf(4, 0, {43}), false},
        RangeCase{"negative x sorts last", 0, keyOf(-2, 0, {43}), keyOf(-1, 0, {47, 0}), true},
        RangeCase{"shortened separator inside the chunk", 0, keyOf(2, 3, {44}), {2, 0, 0, 0, 3, 0, 0, 1}, true},
        RangeCase{"Nether records follow the prefix", 1, keyOf(2, 3, {1, 0, 0, 0, 47, 0}), keyOf(2, 3, {1, 0, 0, 0, 47, 5}), true},
        RangeCase{"Overworld records of a Nether chunk", 1, keyOf(2, 3, {43}), keyOf(2, 3, {47, 2}), false},
        RangeCase{"End records of a Nether chunk", 1, keyOf(2, 3, {2, 0, 0, 0, 43}), keyOf(2, 3, {2, 0, 0, 0, 47, 2}), false}));

TEST(ChunkRanges, NoChunksHoldNothing) {
    ChunkRanges ranges({}, 0);
    EXPECT_FALSE(ranges.mayHold({}, keyOf(0, 0, {43})));
}

} // namespace
