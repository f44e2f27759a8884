#include "bedrock/RenderedChunks.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using bedrock::RenderedChunks;

namespace {

RenderedChunks::Result pixel(std::uint8_t red, std::uint8_t alpha = 255) {
    auto data = std::make_shared<ChunkRenderData>();
    data->pixels.assign(256, RGBA{red, 0, 0, alpha});
    return data;
}

// Every position's result as the regions hand them out, by red value (-1 for a null one),
// failing when a position comes twice or lies outside its region's presence bits.
std::map<std::pair<int, int>, int> contents(RenderedChunks& results) {
    std::map<std::pair<int, int>, int> seen;
    results.forEachRegion([&](glm::ivec2 region, const RenderedChunks::Presence& present, auto& entries) {
        EXPECT_EQ(present.count(), entries.size());
        for (const RenderedChunks::Entry& entry : entries) {
            EXPECT_EQ(glm::ivec2(entry.position.x >> 5, entry.position.y >> 5), region);
            EXPECT_TRUE(present.test(static_cast<std::size_t>((entry.position.y & 31) * 32 + (entry.position.x & 31))));
            const int red = entry.result ? entry.result->pixels[0].r : -1;
            const bool added = seen.emplace(std::pair{entry.position.x, entry.position.y}, red).second;
            EXPECT_TRUE(added) << entry.position.x << "," << entry.position.y;
        }
    });
    return seen;
}

} // namespace

// Positions drawn in several sets, across regions on both sides of the origin, come out
// once each: the results absorbed later drawn over the earlier ones, null ones giving way.
TEST(RenderedChunks, AbsorbedResultsFoldIntoOnePerPositionWhenRead) {
    RenderedChunks older, middle, newer;
    older.add({-1, -1}, pixel(1));
    older.add({0, 0}, pixel(1));
    older.add({31, 40}, nullptr);
    older.add({-33, 5}, pixel(1));
    middle.add({0, 0}, pixel(2, 0)); // transparent: the older pixel shows through
    middle.add({31, 40}, pixel(2));
    newer.add({-1, -1}, pixel(3));
    newer.add({-33, 5}, nullptr);
    newer.add({64, 64}, pixel(3));
    middle.absorb(newer);
    older.absorb(middle);
    EXPECT_TRUE(middle.empty());
    EXPECT_EQ(older.size(), 5u);
    EXPECT_TRUE(older.contains({64, 64}));
    EXPECT_FALSE(older.contains({63, 64}));
    const std::map<std::pair<int, int>, int> expected{
        {{-1, -1}, 3}, {{0, 0}, 1}, {{31, 40}, 2}, {{-33, 5}, 1}, {{64, 64}, 3}};
    EXPECT_EQ(contents(older), expected);
}

TEST(RenderedChunks, AResultAddedAgainIsDrawnOverTheFirst) {
    RenderedChunks results;
    results.add({5, 5}, pixel(1));
    results.add({5, 5}, pixel(2));
    EXPECT_EQ(results.size(), 1u);
    ASSERT_NE(results.find({5, 5}), nullptr);
    EXPECT_EQ(results.find({5, 5})->pixels[0].r, 2);
    EXPECT_EQ(results.find({6, 5}), nullptr);
}

// Erasing takes every result of a position, also one drawn twice, and leaves its
// neighbours; positions without results are passed over.
TEST(RenderedChunks, ErasedPositionsLoseAllTheirResults) {
    RenderedChunks results, later;
    results.add({0, 0}, pixel(1));
    results.add({1, 0}, pixel(1));
    results.add({40, 0}, pixel(1));
    later.add({0, 0}, pixel(2));
    results.absorb(later);
    results.erase({{0, 0}, {40, 0}, {7, 7}, {-100, 3}});
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(results.contains({0, 0}));
    EXPECT_FALSE(results.contains({40, 0}));
    EXPECT_EQ(contents(results), (std::map<std::pair<int, int>, int>{{{1, 0}, 1}}));
    results.add({0, 0}, pixel(3));
    EXPECT_EQ(results.find({0, 0})->pixels[0].r, 3);
}
