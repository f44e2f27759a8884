/*
 * Decodes records of 256 signed 16-bit column heights into a chunk's height map, adding a base to
 * each. The cases set one column and leave the others at zero, so column 0 shows the bare base.
 */
#include "bedrock/HeightRecord.h"

#include "support/SubChunkRecords.h"

#include <gtest/gtest.h>

using bedrock::decodeHeights;
using bedrock::lowestBlock;

struct HeightCase {
    const char* what;
    std::int32_t base;
    std::int16_t stored;
    std::int32_t height;
};

class HeightRecords : public ::testing::TestWithParam<HeightCase> {};

TEST_P(HeightRecords, CountFromTheirBase) {
    const auto& param = GetParam();
    std::vector<std::int16_t> stored(256, 0);
    stored[17] = param.stored;  // column x 1, z 1
    Chunk::HeightMap heights{};
    ASSERT_TRUE(decodeHeights(heightRecord(stored), param.base, heights));
    EXPECT_EQ(heights[17], param.height);
    EXPECT_EQ(heights[0], param.base);
}

// With the Overworld's base of -64 a stored 128 gives 64 and a stored 0 gives -64. The same 128 in
// the Nether stays 128, because its base is 0.
INSTANTIATE_TEST_SUITE_P(
    Bases, HeightRecords,
    ::testing::Values(HeightCase{"overworld 3D from its lowest block", lowestBlock(0), 128, 64},
                      HeightCase{"overworld 3D zero is the lowest block", lowestBlock(0), 0, -64},
                      HeightCase{"nether 3D", lowestBlock(1), 128, 128},
                      HeightCase{"end 3D", lowestBlock(2), 70, 70},
                      HeightCase{"2D heights as stored", 0, 72, 72},
                      HeightCase{"negative entries sign-extend", 0, -3, -3}));

TEST(HeightRecord, ShortRecordIsRefused) {
    Chunk::HeightMap heights{};
    heights[0] = 7;
    Bytes record = heightRecord(std::vector<std::int16_t>(256, 5), 0);
    EXPECT_TRUE(decodeHeights(record, 0, heights));
    record.pop_back();
    // The good decode above replaced this value, so it is set again to show that a refused record
    // leaves it alone.
    heights[0] = 7;
    EXPECT_FALSE(decodeHeights(record, 0, heights));
    EXPECT_EQ(heights[0], 7);
}
