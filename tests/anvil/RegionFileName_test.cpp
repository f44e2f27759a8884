/*
 * Checks the reading of region coordinates from file names and the writing of names from
 * coordinates. Reading is lenient about the prefix, about signs and spaces, and about text after a
 * number, but it wants two numbers that fit 32 bits and an extension it knows.
 */
#include "anvil/RegionFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

struct NameCase {
    const char* name;
    std::optional<std::pair<int, int>> region;
};

class RegionFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(RegionFileNames, GiveTheRegionOrNothing) {
    // No case expects 77, so a parser that reports success without setting both coordinates is
    // caught by the comparison.
    std::int32_t x = 77, z = 77;
    bool parsed = parseRegionFileName(GetParam().name, x, z);
    ASSERT_EQ(parsed, GetParam().region.has_value());
    if (parsed) {
        EXPECT_EQ(std::make_pair(int(x), int(z)), *GetParam().region);
    }
}

INSTANTIATE_TEST_SUITE_P(RegionFileName, RegionFileNames, testing::Values(
    NameCase{"r.0.0.mca", std::pair{0, 0}},
    NameCase{"r.-1.-12.mca", std::pair{-1, -12}},
    NameCase{"r.1.2.mca.bak", std::pair{1, 2}},
    NameCase{"x.3.4.mca", std::pair{3, 4}},
    NameCase{"r. 5.+6.mca", std::pair{5, 6}},
    NameCase{"r.7x.8y.mcr", std::pair{7, 8}},
    NameCase{"r.2147483647.-2147483648.mca", std::pair{2147483647, -2147483647 - 1}},
    NameCase{"r.2147483648.0.mca", std::nullopt},
    NameCase{"r.99999999999999999999.0.mca", std::nullopt},
    NameCase{"region.txt", std::nullopt},
    NameCase{"r.a.b.mca", std::nullopt},
    NameCase{"r.1.2", std::nullopt},
    NameCase{"c.1.2.mcc", std::nullopt},
    NameCase{"r..", std::nullopt}));

TEST(RegionFileName, WritesDecimalCoordinates) {
    EXPECT_EQ(regionFileName(-1, 20), "r.-1.20.mca");
}

} // namespace
