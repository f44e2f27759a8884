/*
 * Feeds hand-built Bedrock record keys and values to a V, which decodes them into the chunks of
 * the World it was given, and then checks those chunks. The key helpers build the bytes and the
 * parameterized cases decide which keys may produce a chunk; later tests vary the values and the
 * order of the visits. The last tests work on World itself: rendering moves chunks out of its
 * chunks into its rendered results, and merging joins two worlds and empties the one passed in.
 */
#include "bedrock/V.h"
#include "bedrock/World.h"

#include "bedrock/ChunkKey.h"
#include "support/SubChunkRecords.h"

#include <gtest/gtest.h>

using bedrock::V;
using bedrock::World;

namespace {

// Both entries have an empty second member, so the tests tell blocks apart by name alone.
const BlockEntry stone{"minecraft:stone", {}};
const BlockEntry dirt{"minecraft:dirt", {}};

// Appends the four bytes lowest first, so -2 becomes FE FF FF FF. The cast to unsigned comes
// before the shift so that negative coordinates shift in zeros instead of depending on a signed
// shift.
void appendInt(Bytes& key, std::int32_t value) {
    for (int i = 0; i < 4; ++i) key.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// A chunk record key: x, z, the dimension unless 0, the tag, the sub-chunk index if any.
Bytes chunkKey(std::int32_t x, std::int32_t z, std::int32_t dimension, std::uint8_t tag, int subChunk = -1) {
    // With these rules an overworld sub-chunk key has 4 + 4 + 1 + 1 = 10 bytes and one of another
    // dimension 14. Leaving out the -1 default index gives 9 and 13.
    Bytes key;
    appendInt(key, x);
    appendInt(key, z);
    if (dimension != 0) appendInt(key, dimension);
    key.push_back(tag);
    if (subChunk >= 0) key.push_back(static_cast<std::uint8_t>(subChunk));
    return key;
}

// The eight extra bytes make a 10-byte key 18 long and a 14-byte key 22. The key is taken by
// value, so the caller's copy keeps its length.
Bytes withTrailer(Bytes key) {
    key.insert(key.end(), {0x01, 0x05, 0, 0, 0, 0, 0, 0});
    return key;
}

std::string topName(const Chunk& chunk, int x, int y, int z) {
    const std::uint16_t index = chunk.getBlock(x, y, z).block();
    return index < chunk.names().size() ? chunk.names()[index] : "<none>";
}

} // namespace

// One key, the dimension the world is opened for, and whether visiting that key must create a
// chunk. Keys meant to be used have to encode chunk (3, -2), because the test looks only there.
struct KeyCase {
    const char* what;
    std::int32_t dimension;
    Bytes key;
    bool used;
};

class RecordKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RecordKeys, SelectRecordsOfTheDimension) {
    const auto& param = GetParam();
    World world("000001.ldb", param.dimension);
    V visitor(&world);
    // The value is a valid sub-chunk in every case, so only the key can decide whether the record
    // is used.
    visitor.visit(param.key, subChunkV8({uniformLayer(1, stone)}));
    EXPECT_EQ(world.chunks.contains(glm::ivec2(3, -2)), param.used);
    if (param.used) {
        // Height 3 * 16 = 48 is the lowest block of sub-chunk 3, so this also proves that the
        // index byte of the key places the section. The lookup throws for an absent chunk, hence
        // the condition around it.
        EXPECT_EQ(topName(world.chunks.at(glm::ivec2(3, -2)), 0, 3 * 16, 0), "minecraft:stone");
    }
}

INSTANTIATE_TEST_SUITE_P(
    V, RecordKeys,
    ::testing::Values(KeyCase{"overworld sub-chunk", 0, chunkKey(3, -2, 0, 47, 3), true},
                      KeyCase{"overworld sub-chunk with table trailer", 0, withTrailer(chunkKey(3, -2, 0, 47, 3)), true},
                      KeyCase{"nether key while drawing the overworld", 0, chunkKey(3, -2, 1, 47, 3), false},
                      KeyCase{"nether key while drawing the nether", 1, chunkKey(3, -2, 1, 47, 3), true},
                      KeyCase{"nether key with trailer", 1, withTrailer(chunkKey(3, -2, 1, 47, 3)), true},
                      KeyCase{"end key while drawing the nether", 1, chunkKey(3, -2, 2, 47, 3), false},
                      KeyCase{"other record kind", 0, chunkKey(3, -2, 0, 118), false},
                      KeyCase{"odd length", 0, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 47, 3, 9}, false}));

TEST(V, DeletionsAndEmptyValuesAreIgnored) {
    World world("000001.log", 0);
    V visitor(&world);
    // The key is one that would otherwise be used, so the empty value alone must keep the chunk
    // from being created.
    visitor.visit(chunkKey(0, 0, 0, 47, 0), VectorView());
    EXPECT_TRUE(world.chunks.empty());
}

TEST(V, HeightsCountFromTheDimensionsLowestBlock) {
    for (std::int32_t dimension : {0, 1, 2}) {
        World world("000001.ldb", dimension);
        V visitor(&world);
        visitor.visit(chunkKey(1, 1, dimension, 43), heightRecord(std::vector<std::int16_t>(256, 100)));
        // A tag 43 record counts from the lowest block, which is -64 in dimension 0: 100 - 64 =
        // 36. The other two dimensions start at 0 and keep 100.
        EXPECT_EQ(world.chunks.at(glm::ivec2(1, 1)).getHeight(0, 0), dimension == 0 ? 36 : 100) << dimension;
    }
}

TEST(V, OldHeightRecordServesChunksWithoutANewOne) {
    World old("000001.ldb", 0);
    V oldVisitor(&old);
    // Tag 45 heights are taken as they stand, even in dimension 0: 70 stays 70, where tag 43 would
    // give 6.
    oldVisitor.visit(chunkKey(1, 1, 0, 45), heightRecord(std::vector<std::int16_t>(256, 70)));
    EXPECT_EQ(old.chunks.at(glm::ivec2(1, 1)).getHeight(5, 5), 70);

    // Whichever comes first, the record of tag 43 decides.
    for (bool newFirst : {true, false}) {
        World world("000001.ldb", 0);
        V visitor(&world);
        const Bytes newKey = chunkKey(1, 1, 0, 43), oldKey = chunkKey(1, 1, 0, 45);
        const Bytes newHeights = heightRecord(std::vector<std::int16_t>(256, 150));
        const Bytes oldHeights = heightRecord(std::vector<std::int16_t>(256, 70));
        if (newFirst) {
            visitor.visit(newKey, newHeights);
            visitor.visit(oldKey, oldHeights);
        } else {
            visitor.visit(oldKey, oldHeights);
            visitor.visit(newKey, newHeights);
        }
        // 150 - 64 = 86 comes from the new record. A result of 70 would mean that the old one had
        // overwritten it or had blocked it.
        EXPECT_EQ(world.chunks.at(glm::ivec2(1, 1)).getHeight(5, 5), 86) << newFirst;
    }
}

TEST(V, UndecodableRecordsAreCountedByReason) {
    World world("000001.ldb", 0);
    V visitor(&world);
    // Neither value can be decoded, one for a sub-chunk and one for heights. Both visits must
    // return normally and leave separate entries in failures.
    visitor.visit(chunkKey(0, 0, 0, 47, 0), Bytes{8, 1, 0xFF});
    visitor.visit(chunkKey(0, 0, 0, 43), Bytes{1, 2, 3});
    EXPECT_EQ(visitor.failures.size(), 2u);
}

TEST(World, RenderKeepsTheChunksAskedFor) {
    World world("000001.ldb", 0);
    world.getChunk(0, 0);
    world.getChunk(1, 0);
    int rendered = 0;
    world.renderChunks(
        [&](const Chunk& chunk) {
            ++rendered;
            auto result = std::make_shared<ChunkRenderData>();
            result->x = chunk.x();
            return result;
        },
        {glm::ivec2(1, 0)});
    // The coordinates passed last name chunks to hold back: (1, 0) stays in chunks and never
    // reaches the callback, while (0, 0) is rendered and leaves chunks.
    EXPECT_EQ(rendered, 1);
    EXPECT_TRUE(world.renderedChunks.contains(glm::ivec2(0, 0)));
    EXPECT_TRUE(world.chunks.contains(glm::ivec2(1, 0)));
    EXPECT_FALSE(world.chunks.contains(glm::ivec2(0, 0)));
}

TEST(World, MergeJoinsTheRecordsOfASplitChunk) {
    World heights("000005.ldb", 0), blocks("000007.ldb", 0);
    V heightVisitor(&heights), blockVisitor(&blocks);
    // The stored 64 + 16 = 80 becomes height 16 after the shift by 64, one above the top block,
    // 15, of the dirt sub-chunk 0.
    heightVisitor.visit(chunkKey(2, 2, 0, 43), heightRecord(std::vector<std::int16_t>(256, 64 + 16)));
    blockVisitor.visit(chunkKey(2, 2, 0, 47, 0), subChunkV8({uniformLayer(1, dirt)}));
    for (World* target : {&heights, &blocks}) {
        // merge empties its argument, so each direction works on fresh copies. The pointer only
        // selects which copy receives, and the joined chunk must be the same both ways.
        World a = heights, b = blocks;
        World& into = target == &heights ? a : b;
        World& from = target == &heights ? b : a;
        into.merge(from);
        const Chunk& chunk = into.chunks.at(glm::ivec2(2, 2));
        EXPECT_EQ(chunk.getHeight(3, 3), 16);
        EXPECT_EQ(topName(chunk, 3, 15, 3), "minecraft:dirt");
        EXPECT_TRUE(from.chunks.empty());
    }
}

// Whichever world holds more results, the other's are drawn on top, and a missing result
// gives way to one that is there.
TEST(World, MergeDrawsTheOtherResultOnTop) {
    auto result = [](RGBA pixel) {
        auto data = std::make_shared<ChunkRenderData>();
        data->pixels.assign(256, pixel);
        return data;
    };
    // Without extras the target has 4 results against 5 in the other world; with 4 extras it has
    // 8. So each side is once the larger one, and the expected pixels must not change.
    for (int targetExtra : {0, 4}) {
        World target("000010.ldb", 0), other("000007.ldb", 0);
        target.renderedChunks.add(glm::ivec2(0, 0), result({10, 20, 30, 255}));
        target.renderedChunks.add(glm::ivec2(1, 0), result({10, 20, 30, 255}));
        target.renderedChunks.add(glm::ivec2(3, 0), nullptr);
        target.renderedChunks.add(glm::ivec2(4, 0), result({4, 4, 4, 255}));
        for (int i = 0; i < targetExtra; ++i) target.renderedChunks.add(glm::ivec2(10 + i, 0), result({9, 9, 9, 255}));
        other.renderedChunks.add(glm::ivec2(0, 0), result({200, 0, 0, 255}));
        other.renderedChunks.add(glm::ivec2(1, 0), result({200, 0, 0, 0}));
        other.renderedChunks.add(glm::ivec2(2, 0), result({1, 2, 3, 255}));
        other.renderedChunks.add(glm::ivec2(3, 0), result({3, 3, 3, 255}));
        other.renderedChunks.add(glm::ivec2(4, 0), nullptr);
        target.merge(other);
        EXPECT_EQ(target.renderedChunks.find(glm::ivec2(0, 0))->pixels[0], (RGBA{200, 0, 0, 255})) << targetExtra;
        // The other pixel has alpha 0, so its red must not show and the target's colour stays.
        EXPECT_EQ(target.renderedChunks.find(glm::ivec2(1, 0))->pixels[0], (RGBA{10, 20, 30, 255})) << targetExtra;
        EXPECT_EQ(target.renderedChunks.find(glm::ivec2(2, 0))->pixels[0], (RGBA{1, 2, 3, 255})) << targetExtra;
        EXPECT_EQ(target.renderedChunks.find(glm::ivec2(3, 0))->pixels[0], (RGBA{3, 3, 3, 255})) << targetExtra;
        EXPECT_EQ(target.renderedChunks.find(glm::ivec2(4, 0))->pixels[0], (RGBA{4, 4, 4, 255})) << targetExtra;
        // The two worlds together cover columns 0 to 4, and the extras start at column 10, so no
        // coordinate is counted twice.
        EXPECT_EQ(target.renderedChunks.size(), 5u + targetExtra);
        EXPECT_TRUE(other.renderedChunks.empty());
    }
}
