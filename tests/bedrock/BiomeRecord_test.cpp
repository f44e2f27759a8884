// The biomes of Bedrock height records: Data2D bytes in column order, Data3D storages per
// sub-chunk (uniform, packed, "same as below"), Data3D winning over Data2D, and damaged
// biome data reported without touching the chunk's heights.

#include "bedrock/BiomeRecord.h"
#include "bedrock/ChunkKey.h"
#include "bedrock/V.h"
#include "bedrock/World.h"

#include "support/SubChunkRecords.h"

#include <gtest/gtest.h>

using bedrock::decodeBiomes;

namespace {

void appendInt(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A biome storage of `bits` per value: value i (x * 256 + z * 16 + y) from `values` (the
// rest 0), then the palette count and ids.
Bytes biomeStorage(unsigned bits, const std::vector<std::uint16_t>& values, const std::vector<std::uint32_t>& palette) {
    Bytes out{static_cast<std::uint8_t>(bits << 1)};
    const unsigned perWord = 32 / bits;
    std::vector<std::uint32_t> words((4096 + perWord - 1) / perWord, 0);
    for (std::size_t i = 0; i < values.size(); ++i) words[i / perWord] |= std::uint32_t{values[i]} << (i % perWord * bits);
    for (std::uint32_t word : words) appendInt(out, word);
    appendInt(out, static_cast<std::uint32_t>(palette.size()));
    for (std::uint32_t id : palette) appendInt(out, id);
    return out;
}

Bytes uniformStorage(std::uint32_t id) {
    Bytes out{0};
    appendInt(out, id);
    return out;
}

const Bytes sameAsBelow{0xff};

Bytes data3D(const std::vector<Bytes>& storages) {
    Bytes record = heightRecord({}, 0);
    for (const Bytes& storage : storages) record.insert(record.end(), storage.begin(), storage.end());
    return record;
}

Bytes data2D(std::size_t columnWithSwamp) {
    Bytes record = heightRecord({}, 256);
    record[512 + columnWithSwamp] = 6;
    return record;
}

// Block (2, 3, 4) of a storage: value index x * 256 + z * 16 + y.
constexpr std::size_t markedBlock = 2 * 256 + 4 * 16 + 3;

std::vector<std::uint16_t> oneMarked() {
    std::vector<std::uint16_t> values(4096, 0);
    values[markedBlock] = 1;
    return values;
}

Bytes chunkKey(std::uint8_t tag) {
    Bytes key(8, 0);
    key.push_back(tag);
    return key;
}

} // namespace

TEST(BedrockBiomes, Data2DHoldsOneBiomePerColumnInRowsOfZ) {
    ChunkBiomes biomes;
    ASSERT_TRUE(decodeBiomes(data2D(5 * 16 + 3), false, 0, biomes));
    EXPECT_EQ(biomes.kind, BiomeIds::Bedrock);
    EXPECT_EQ(biomes.at(3, 64, 5), 6);
    EXPECT_EQ(biomes.at(3, -20, 5), 6);
    EXPECT_EQ(biomes.at(5, 64, 3), 1);
}

TEST(BedrockBiomes, Data3DHasAStoragePerSubChunkFromTheLowest) {
    ChunkBiomes biomes;
    const Bytes record = data3D({biomeStorage(1, oneMarked(), {1, 6}), sameAsBelow, uniformStorage(21)});
    ASSERT_TRUE(decodeBiomes(record, true, -64, biomes));
    EXPECT_EQ(biomes.at(2, -64 + 3, 4), 6);
    EXPECT_EQ(biomes.at(2, -64 + 4, 4), 1);
    EXPECT_EQ(biomes.at(3, -64 + 3, 4), 1);
    EXPECT_EQ(biomes.at(2, -48 + 3, 4), 6);  // the same as the one below
    EXPECT_EQ(biomes.at(2, -48 + 4, 4), 1);
    EXPECT_EQ(biomes.at(9, -32, 9), 21);
    EXPECT_EQ(biomes.at(9, 300, 9), 21);     // above the last storage
    EXPECT_EQ(biomes.at(2, -100, 4), 1);     // below the lowest: its lowest row

    ChunkBiomes nether;
    ASSERT_TRUE(decodeBiomes(data3D({biomeStorage(1, oneMarked(), {8, 178})}), true, 0, nether));
    EXPECT_EQ(nether.at(2, 3, 4), 178);
}

TEST(BedrockBiomes, DamagedBiomeDataIsReportedAndLeavesNoBiomes) {
    std::vector<std::uint16_t> pastPalette(4096, 0);
    pastPalette[100] = 1;
    // 3 bits leave the last word 6 blocks and 2 unused bits.
    std::vector<std::uint16_t> pastInLastWord(4096, 0);
    pastInLastWord[4095] = 5;
    Bytes cut = biomeStorage(4, oneMarked(), {1, 6});
    cut.resize(cut.size() - 3);
    struct Case {
        const char* what;
        Bytes record;
        bool threeD;
    };
    const Case cases[] = {
        {"Data2D of 255 biomes", heightRecord({}, 255), false},
        {"Data2D of 257 biomes", heightRecord({}, 257), false},
        {"shorter than its heights", heightRecord({}, 0), false},
        {"Data3D without storages", data3D({}), true},
        {"Data3D starting the same as below", data3D({sameAsBelow, uniformStorage(1)}), true},
        {"7 bits per value", data3D({biomeStorage(7, {}, {1})}), true},
        {"an index past the palette", data3D({biomeStorage(1, pastPalette, {1})}), true},
        {"an index past the palette in the last word", data3D({biomeStorage(3, pastInLastWord, {1, 2, 3})}), true},
        {"an empty palette", data3D({biomeStorage(2, {}, {})}), true},
        {"cut in its palette", data3D({cut}), true},
        {"cut in a uniform id", data3D({Bytes{0, 1, 0}}), true},
    };
    for (const Case& c : cases) {
        ChunkBiomes biomes;
        EXPECT_FALSE(decodeBiomes(c.record, c.threeD, -64, biomes)) << c.what;
        EXPECT_TRUE(biomes.damaged) << c.what;
        EXPECT_TRUE(biomes.empty()) << c.what;
    }
}

// Every width the game writes, with a palette one short of what the width can index: the
// largest index inside the palette is read at any block, one past it at any block (the
// first, one in the middle, the last) makes the storage damaged.
TEST(BedrockBiomes, IndicesAreCheckedAgainstThePaletteAtEveryWidth) {
    for (unsigned bits : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 16u}) {
        const std::uint32_t size = bits == 16 ? 300 : (1u << bits) - 1;
        std::vector<std::uint32_t> palette(size);
        for (std::uint32_t i = 0; i < size; ++i) palette[i] = i + 1;
        for (std::size_t block : {std::size_t{0}, markedBlock, std::size_t{4095}}) {
            std::vector<std::uint16_t> values(4096, 0);
            values[block] = static_cast<std::uint16_t>(size - 1);
            ChunkBiomes inside;
            ASSERT_TRUE(decodeBiomes(data3D({biomeStorage(bits, values, palette)}), true, 0, inside)) << bits << " " << block;
            EXPECT_EQ(inside.at(static_cast<int>(block / 256), static_cast<int>(block % 16), static_cast<int>(block / 16 % 16)),
                      size) << bits << " " << block;
            values[block] = static_cast<std::uint16_t>(size);
            ChunkBiomes past;
            EXPECT_FALSE(decodeBiomes(data3D({biomeStorage(bits, values, palette)}), true, 0, past)) << bits << " " << block;
        }
    }
}

TEST(BedrockBiomes, Data3DWinsOverData2DInEitherOrder) {
    const Bytes threeD = data3D({uniformStorage(21)});
    for (bool twoFirst : {true, false}) {
        bedrock::World world("000001.ldb", 0);
        bedrock::V visitor(&world);
        visitor.readBiomes = true;
        if (twoFirst) visitor.visitRecord(chunkKey(bedrock::Data2DTag), data2D(0));
        visitor.visitRecord(chunkKey(bedrock::Data3DTag), threeD);
        if (!twoFirst) visitor.visitRecord(chunkKey(bedrock::Data2DTag), data2D(0));
        EXPECT_EQ(world.chunks.at(glm::ivec2(0, 0)).biomes().at(0, 70, 0), 21) << twoFirst;
        EXPECT_TRUE(visitor.failures.empty());
    }
}

TEST(BedrockBiomes, ReadOnlyWhenAskedAndDamageIsAFailureOfTheRecord) {
    bedrock::World world("000001.ldb", 0);
    bedrock::V visitor(&world);
    visitor.visitRecord(chunkKey(bedrock::Data3DTag), data3D({uniformStorage(21)}));
    EXPECT_TRUE(world.chunks.at(glm::ivec2(0, 0)).biomes().empty());

    visitor.readBiomes = true;
    std::vector<std::int16_t> heights(256, 100);
    Bytes damaged = heightRecord(heights, 0);
    damaged.push_back(14);  // 7 bits per value
    visitor.visitRecord(chunkKey(bedrock::Data3DTag), damaged);
    const Chunk& chunk = world.chunks.at(glm::ivec2(0, 0));
    EXPECT_TRUE(chunk.biomes().damaged);
    EXPECT_EQ(chunk.getHeight(0, 0), 100 - 64);
    ASSERT_EQ(visitor.failures.size(), 1u);
    EXPECT_EQ(visitor.failures[0].text, unreadableBiomesText);
}
