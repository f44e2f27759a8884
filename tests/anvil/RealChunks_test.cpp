// Real chunk records of every format generation, decoded with both passes. The expected
// blocks at the top of a few columns were read from the same records by an independent
// script (region header, zlib, NBT and bit unpacking written separately).

#include "anvil/formats/FormatVisitor.h"
#include "support/ChunkRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// The column offsets x and z lie within the chunk, 0 to 15. For a top of 68, getHeight must give
// 69, since it counts one past the highest block.
struct Column {
    int x, z;
    int top;                                     // height of the highest block
    // The alternative held must suit the record's palette kind, because variants holding different
    // types never compare equal. A numeric value keeps the block id in the low 12 bits and its
    // data value above them: 18 | 2 << 12 is id 18 with data 2, stored as 8210.
    std::variant<std::uint16_t, std::string> block;  // numeric value or name
};

// The last two numbers of a record's name are the chunk coordinates modulo 32, while x and z are
// the full ones the chunk must report: "1.17.1.22.1" holds chunk -10, 1, and -10 & 31 is 22.
struct RealChunk {
    std::string record;
    std::int32_t dataVersion;
    int x, z;
    PaletteKind kind;
    std::vector<Column> columns;
};

const RealChunk realChunks[] = {
    {"1.8.31.4", 1, -1, 4, PaletteKind::NumericIds,
     {{0, 0, 68, std::uint16_t{2}}, {5, 0, 62, std::uint16_t{9}},
      {0, 1, 71, std::uint16_t{18 | 2 << 12}}, {1, 2, 72, std::uint16_t{18}}}},
    {"1.12.2.26.30", 1343, 26, 30, PaletteKind::NumericIds,
     {{0, 0, 63, std::uint16_t{2}}, {10, 0, 62, std::uint16_t{9}}, {10, 7, 62, std::uint16_t{12}}}},
    // Twilight Forest blocks with ids above 255 ("Add" nibbles).
    {"1.12.2-forge.2.11", 1343, 2, 11, PaletteKind::NumericIds,
     {{0, 0, 52, std::uint16_t{256 | 1 << 12}}, {13, 0, 31, std::uint16_t{2}},
      {0, 13, 112, std::uint16_t{256}}}},
    {"1.13.2.11.1", 1631, 11, 1, PaletteKind::BlockNames,
     {{0, 0, 60, "minecraft:barrier"}, {1, 1, 70, "minecraft:frosted_ice"},
      {3, 1, 70, "minecraft:blue_shulker_box"}, {5, 1, 70, "minecraft:white_concrete"}}},
    {"1.15.2.10.4", 2230, 10, 4, PaletteKind::BlockNames,
     {{0, 0, 60, "minecraft:barrier"}, {1, 1, 70, "minecraft:chorus_flower"},
      {3, 1, 70, "minecraft:repeating_command_block"}, {5, 1, 70, "minecraft:purple_shulker_box"}}},
    {"1.16.2.6.5", 2578, 6, 5, PaletteKind::BlockNames,
     {{0, 0, 60, "minecraft:barrier"}, {1, 1, 70, "minecraft:potted_lily_of_the_valley"},
      {3, 1, 70, "minecraft:acacia_button"}, {5, 1, 70, "minecraft:creeper_wall_head"}}},
    {"1.17.1.22.1", 2730, -10, 1, PaletteKind::BlockNames,
     {{0, 0, 62, "minecraft:water"}, {8, 1, 62, "minecraft:grass_block"},
      {10, 2, 63, "minecraft:grass"}, {11, 2, 62, "minecraft:sand"}}},
    {"1.18-pre8.11.1", 2855, 43, 65, PaletteKind::BlockNames,
     {{0, 0, 62, "minecraft:sand"}, {1, 0, 67, "minecraft:oak_leaves"},
      {5, 0, 62, "minecraft:grass_block"}, {8, 0, 63, "minecraft:grass"}}},
    {"1.21.1-paper.26.31", 3955, -6, -1, PaletteKind::BlockNames,
     {{0, 0, 62, "minecraft:water"}, {0, 3, 62, "minecraft:grass_block"},
      {1, 3, 63, "minecraft:short_grass"}, {10, 3, 62, "minecraft:sand"}}},
    // The Nether starts at height 0 ("yPos" 0): its roof is at 127, not 64 lower.
    {"1.21.1-paper-nether.5.4", 3955, 5, 4, PaletteKind::BlockNames,
     {{0, 0, 127, "minecraft:bedrock"}, {9, 14, 127, "minecraft:bedrock"}}},
    {"26.1.2-paper.19.1", 4790, -13, 129, PaletteKind::BlockNames,
     {{0, 0, 62, "minecraft:water"}, {6, 0, 70, "minecraft:oak_leaves"},
      {0, 4, 62, "minecraft:tall_seagrass"}, {12, 8, 62, "minecraft:grass_block"}}},
};

std::variant<std::uint16_t, std::string> blockAt(const Chunk& chunk, int x, int y, int z) {
    const std::uint16_t index = chunk.getBlock(x, y, z).block();
    if (chunk.paletteKind() == PaletteKind::NumericIds)
        return index < chunk.ids().size() ? chunk.ids()[index] : std::uint16_t{0xFFFF};
    return index < chunk.names().size() ? chunk.names()[index] : "<none>";
}

// The bound that cell indices are held to, taken from the same list that blockAt reads for this
// palette kind.
std::size_t paletteSize(const Chunk& chunk) {
    return chunk.paletteKind() == PaletteKind::NumericIds ? chunk.ids().size() : chunk.names().size();
}

}  // namespace

TEST(RealChunks, TopBlockOfEachColumnIsTheStoredOne) {
    for (const auto& real : realChunks) {
        SCOPED_TRACE(real.record);
        const std::vector<std::uint8_t> record = readChunkRecord(real.record);
        // The ASSERT checks leave the test at once, so after a missing or undecodable record the
        // later ones in the table are not tried. The EXPECT checks further down let the remaining
        // columns and records run.
        ASSERT_FALSE(record.empty());
        Chunk chunk;
        std::string error;
        ASSERT_TRUE(anvil::decodeChunk(record, chunk, error)) << error;
        EXPECT_EQ(chunk.dataVersion(), real.dataVersion);
        EXPECT_EQ(chunk.paletteKind(), real.kind);
        EXPECT_EQ(chunk.x(), real.x);
        EXPECT_EQ(chunk.z(), real.z);
        for (const auto& column : real.columns) {
            EXPECT_EQ(chunk.getHeight(column.x, column.z), column.top + 1) << column.x << "," << column.z;
            EXPECT_EQ(blockAt(chunk, column.x, column.top, column.z), column.block)
                << column.x << "," << column.z;
        }
        // The few listed columns say nothing about the other cells, so the index of every cell in
        // every stored section is checked against the palette. The first bad cell ends the test,
        // which avoids thousands of messages for one wrongly unpacked section.
        for (const auto& [y, section] : chunk.sections())
            for (std::size_t i = 0; i < ChunkSection::cellCount; ++i)
                ASSERT_LT(section.cell(i).block(), paletteSize(chunk)) << "section " << int(y) << " cell " << i;
    }
}

// Both heights are in column 0, 0 of the 1.8 record, whose highest block is at 68 according to the
// table above. Height 69 is thus the first block over the ground and 60 lies eight below the
// surface.
TEST(RealChunks, LightComesFromTheSectionNibbles) {
    Chunk chunk;
    std::string error;
    ASSERT_TRUE(anvil::decodeChunk(readChunkRecord("1.8.31.4"), chunk, error)) << error;
    EXPECT_EQ(chunk.getBlock(0, 69, 0).skyLight(), 15);  // open sky above the grass at 68
    EXPECT_EQ(chunk.getBlock(0, 60, 0).skyLight(), 0);   // under ground
}
