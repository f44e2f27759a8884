/*
 * Checks when a chunk or a whole region counts as lonely, meaning that no two chunks share an
 * edge. A region is judged in one pass through hasChunk, while single chunks are added one by one
 * and each addition links it with neighbours already present.
 */
#include "render/LonelyFilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

namespace {
struct FakeRegion {
    std::set<std::pair<int, int>> chunks;
    // The mask folds any coordinate into 0 .. 31, negative ones too: -1 becomes 31. It also means
    // that asking for x 32 answers for x 0, so a filter that looks past the region's edge would
    // see a false neighbour.
    bool hasChunk(int x, int z) const { return chunks.contains({x & 31, z & 31}); }
};
} // namespace

TEST(LonelyFilter, RegionIsLonelyWithoutEastOrSouthNeighbours) {
    struct Case {
        const char* name;
        std::set<std::pair<int, int>> chunks;
        bool lonely;
    };
    const Case cases[] = {
        {"no chunk at all", {}, true},
        {"two scattered chunks", {{0, 0}, {5, 5}}, true},
        {"east neighbour", {{3, 4}, {4, 4}}, false},
        {"south neighbour", {{3, 4}, {3, 5}}, false},
        {"only across the region's east edge", {{31, 5}, {0, 5}}, true},
        {"only across the region's south edge", {{7, 31}, {7, 0}}, true},
        {"diagonal", {{2, 2}, {3, 3}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LonelyFilter filter;
        filter.markIfLonelyRegion({4, -2}, FakeRegion{c.chunks});
        EXPECT_EQ(filter.isLonelyRegion({4, -2}), c.lonely);
        // The same numbers swapped must not match, which catches x and z being mixed up.
        EXPECT_FALSE(filter.isLonelyRegion({-2, 4}));
    }
}

TEST(LonelyFilter, ChunksAddedNextToEachOtherAreLinked) {
    LonelyFilter filter;
    filter.add({0, 0});
    filter.add({5, 5});
    EXPECT_TRUE(filter.isLonely({0, 0}));
    // Linking works both ways: the earlier chunk (0, 0) stops being lonely as well as the new one.
    filter.add({0, -1});
    EXPECT_FALSE(filter.isLonely({0, 0}));
    EXPECT_FALSE(filter.isLonely({0, -1}));
    EXPECT_TRUE(filter.isLonely({5, 5}));
    filter.add({6, 6});
    EXPECT_TRUE(filter.isLonely({6, 6})) << "diagonal neighbours do not link";
    EXPECT_TRUE(filter.isLonely({1, 0})) << "a chunk never added is lonely";

    // Neighbours across region borders, on both sides of zero.
    for (auto [a, b] : {std::pair{glm::ivec2(-1, 7), glm::ivec2(0, 7)}, std::pair{glm::ivec2(31, 31), glm::ivec2(32, 31)},
                        std::pair{glm::ivec2(-33, -32), glm::ivec2(-33, -33)}}) {
        LonelyFilter across;
        across.add(a);
        EXPECT_TRUE(across.isLonely(a));
        across.add(b);
        EXPECT_FALSE(across.isLonely(a)) << a.x << "," << a.y;
        EXPECT_FALSE(across.isLonely(b)) << b.x << "," << b.y;
    }
}

// A damaged Bedrock file may name a chunk at either end of the coordinate range: it has no
// neighbour beyond the end, and looking for one must not overflow.
TEST(LonelyFilter, ChunksAtTheEndsOfTheCoordinateRange) {
    constexpr int least = std::numeric_limits<int>::min();
    constexpr int most = std::numeric_limits<int>::max();
    LonelyFilter filter;
    // These corners are where wrapped arithmetic would meet: one past the greatest x is the least
    // x, so (most, most) would find (least, most). All three must stay lonely.
    filter.add({most, most});
    filter.add({least, least});
    filter.add({least, most});
    EXPECT_TRUE(filter.isLonely({most, most}));
    EXPECT_TRUE(filter.isLonely({least, least}));
    EXPECT_TRUE(filter.isLonely({least, most}));
    // The neighbours on the inner side still link, so the check at the ends must skip only the
    // step that would overflow.
    filter.add({most - 1, most});
    filter.add({least, least + 1});
    EXPECT_FALSE(filter.isLonely({most, most}));
    EXPECT_FALSE(filter.isLonely({least, least}));
}
