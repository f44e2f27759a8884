/*
 * Builds raw record keys byte by byte and checks which of them parse as chunk keys, and into what.
 * A key is a position of eight bytes, an optional dimension of four, a tag and, for sub-chunk
 * records, an index byte. The table pairs each key with its expected fields, and one loop runs
 * them all.
 */
#include "bedrock/ChunkKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bedrock::ChunkKey;

namespace {

std::vector<std::uint8_t> keyBytes(std::int32_t x, std::int32_t z, std::vector<std::uint8_t> rest) {
    std::vector<std::uint8_t> key;
    // Writes x, then z, lowest byte first. The cast to unsigned makes the shift drop plain bits of
    // negative values: -3 becomes FD FF FF FF.
    for (std::int32_t value : {x, z})
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<std::uint8_t>(std::uint32_t(value) >> (8 * i)));
    key.insert(key.end(), rest.begin(), rest.end());
    return key;
}

struct KeyCase {
    const char* name;
    std::vector<std::uint8_t> key;
    bool isChunkKey;
    ChunkKey expected;
};

bool operator==(const ChunkKey& a, const ChunkKey& b) {
    return a.x == b.x && a.z == b.z && a.dimension == b.dimension && a.tag == b.tag && a.subChunk == b.subChunk;
}

std::vector<std::uint8_t> text(const std::string& value) { return {value.begin(), value.end()}; }

TEST(ChunkKey, ParsesTheFourChunkKeyLayoutsAndRefusesOthers) {
    // Valid keys are 9, 10, 13 or 14 bytes long. The text keys at the end have 9, 10 or 13
    // characters, so length alone cannot refuse them. A record without an index reports 255, and
    // index 0xFC stays the unsigned 252.
    const std::vector<KeyCase> cases = {
        {"overworld version", keyBytes(-3, 7, {44}), true, {-3, 7, 0, 44, 255}},
        {"overworld sub-chunk", keyBytes(1, 2, {47, 3}), true, {1, 2, 0, 47, 3}},
        {"negative sub-chunk", keyBytes(1, 2, {47, 0xFC}), true, {1, 2, 0, 47, 252}},
        {"nether legacy version", keyBytes(5, -6, {1, 0, 0, 0, 118}), true, {5, -6, 1, 118, 255}},
        {"end sub-chunk", keyBytes(-100000, 4, {2, 0, 0, 0, 47, 0}), true, {-100000, 4, 2, 47, 0}},
        {"unknown chunk tag in range", keyBytes(0, 0, {60}), true, {0, 0, 0, 60, 255}},
        {"twelve bytes", keyBytes(0, 0, {1, 0, 0, 0}), false, {}},
        {"with a table trailer", keyBytes(1, 2, {47, 3, 1, 0, 0, 0, 0, 0, 0, 0}), false, {}},
        {"sub-chunk index on another record", keyBytes(1, 2, {45, 3}), false, {}},
        {"sub-chunk record without index", keyBytes(1, 2, {47}), false, {}},
        {"tag below the chunk tags", keyBytes(1, 2, {42}), false, {}},
        {"\"Overworld\"", text("Overworld"), false, {}},
        {"\"BiomeData\"", text("BiomeData"), false, {}},
        {"\"mVillages\"", text("mVillages"), false, {}},
        {"\"scoreboard\"", text("scoreboard"), false, {}},
        {"\"~local_player\"", text("~local_player"), false, {}},
    };
    for (const KeyCase& test : cases) {
        ChunkKey parsed;
        EXPECT_EQ(bedrock::parseChunkKey(test.key, parsed), test.isChunkKey) << test.name;
        // The fields are compared for accepted keys alone; what a refused key leaves in them is
        // not part of the contract.
        if (test.isChunkKey) {
            EXPECT_TRUE(parsed == test.expected) << test.name;
        }
    }
}

} // namespace
