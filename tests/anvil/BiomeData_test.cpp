// The biomes of Java chunk records, generation by generation, read only when asked for:
// flat arrays of bytes and ints, 4 x 4 x 4 cells from the dimension's lowest height, and the
// palettes of 1.18 sections; damaged biome data leaves the chunk without biomes but with
// its blocks.

#include "anvil/ChunkCompression.h"
#include "anvil/ChunkData.h"
#include "anvil/ChunkDecoder.h"
#include "anvil/formats/FormatVisitor.h"
#include "support/NbtBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NBT::TagType;

namespace {

// Sends the tree through encodeNbt and the byte decoder, with no shared cell pool. The check is an
// EXPECT because ASSERT needs a function returning void; after a failed decode the caller still
// gets the chunk as it was left.
Chunk decodeWithBiomes(const NbtNode& root, bool keepBiomes = true) {
    Chunk chunk;
    std::string error;
    EXPECT_TRUE(anvil::decodeChunk(encodeNbt(root), chunk, error, true, nullptr, keepBiomes)) << error;
    return chunk;
}

// Turns names and numeric ids alike into text, so one comparison serves both kinds. The test for
// unknown comes before the lookup because that marker is not a palette index.
std::string biomeAt(const Chunk& chunk, int x, int y, int z) {
    const ChunkBiomes& biomes = chunk.biomes();
    const std::uint16_t cell = biomes.at(x, y, z);
    if (cell == ChunkBiomes::unknown) return "<none>";
    return biomes.kind == BiomeIds::Names ? biomes.names.at(cell) : std::to_string(cell);
}

// One palette entry and no "data" fills the whole section with stone. The section has blocks of
// its own, so a test can tell lost biomes from lost blocks.
NbtNode stoneSection(std::int8_t y) {
    NbtNode palette = nbtList(TagType::Compound, {nbtCompound({{"Name", nbtString("minecraft:stone")}})});
    return nbtCompound({{"Y", nbtByte(y)}, {"block_states", nbtCompound({{"palette", palette}})}});
}

NbtNode biomeCompound(const std::vector<std::string>& names, std::vector<std::int64_t> data) {
    std::vector<NbtNode> palette;
    for (const auto& name : names) palette.push_back(nbtString(name));
    std::vector<NbtMember> members{{"palette", nbtList(TagType::String, palette)}};
    // An empty vector leaves the "data" tag out altogether instead of writing an array of length
    // 0. Tests pass {} for a palette that comes without indices.
    if (!data.empty()) members.push_back({"data", nbtLongArray(std::move(data))});
    return nbtCompound(std::move(members));
}

NbtNode biomeSection(std::int8_t y, const std::vector<std::string>& names, std::vector<std::int64_t> data) {
    NbtNode section = stoneSection(y);
    section.members.push_back({"biomes", biomeCompound(names, std::move(data))});
    return section;
}

// The order of the members matters to a test below, which takes the section list out again as
// root.members[2]. A yPos of -4 puts the lowest height at -4 * 16 = -64.
NbtNode currentChunk(std::vector<NbtNode> sections) {
    return nbtCompound({{"DataVersion", nbtInt(3955)}, {"yPos", nbtInt(-4)},
                        {"sections", nbtList(TagType::Compound, std::move(sections))}});
}

// 1.13-1.17 and older: the chunk under "Level" with its chunk-level "Biomes".
NbtNode levelChunk(std::int32_t dataVersion, NbtNode biomes, std::vector<NbtNode> sections = {}) {
    std::vector<NbtMember> level{{"Biomes", std::move(biomes)}};
    if (!sections.empty()) level.push_back({"Sections", nbtList(TagType::Compound, std::move(sections))});
    std::vector<NbtMember> root{{"Level", nbtCompound(std::move(level))}};
    // A version of 0 leaves the tag out, as in the oldest records. Any positive version goes to
    // the front, so it is read before "Level".
    if (dataVersion > 0) root.insert(root.begin(), {"DataVersion", nbtInt(dataVersion)});
    return nbtCompound(std::move(root));
}

// 1.13-1.17: a palette of one block, its 4096 indices at 4 bits.
NbtNode paletteSection(std::int8_t y) {
    // 4096 indices at 4 bits fill 4096 * 4 / 64 = 256 words. They are all 0, the index of the only
    // palette entry.
    return nbtCompound({{"Y", nbtByte(y)},
                        {"Palette", nbtList(TagType::Compound, {nbtCompound({{"Name", nbtString("a:b")}})})},
                        {"BlockStates", nbtLongArray(std::vector<std::int64_t>(256, 0))}});
}

NbtNode numericSection(std::int8_t y) {
    return nbtCompound({{"Y", nbtByte(y)}, {"Blocks", nbtByteArray(std::vector<std::int8_t>(4096, 1))}});
}

// 64 indices of a 1.18 section, 2 bits each: entry i is i % 3.
std::vector<std::int64_t> threeBiomeIndices() {
    std::vector<std::int64_t> words(2, 0);
    // A word holds 32 entries. Entry 19 lands in word 0 at bit 38 with the value 1; entry 33 lands
    // in word 1 at bit 2 with the value 0.
    for (std::size_t i = 0; i < 64; ++i) words[i / 32] |= static_cast<std::int64_t>(i % 3) << (i % 32 * 2);
    return words;
}

// Ids wrap at 200, so expected values need the same % 200. Cell 281 holds 81, for example, and a
// cell one row off holds a different id.
std::vector<std::int32_t> numbered(std::size_t count) {
    std::vector<std::int32_t> ids(count);
    for (std::size_t i = 0; i < count; ++i) ids[i] = static_cast<std::int32_t>(i % 200);
    return ids;
}

}  // namespace

// Columns are stored as z * 16 + x, without a height. The odd value sits at x 3, z 5, which is
// entry 83; asking for x 5, z 3 reads entry 53 and would expose swapped axes.
TEST(JavaBiomes, FlatArraysGiveEveryColumnItsOwnBiomeAtAnyHeight) {
    std::vector<std::int8_t> bytes(256, 1);
    // As a signed byte 134 is stored as -122, so the decoder has to read it as unsigned to give
    // "134".
    bytes[5 * 16 + 3] = static_cast<std::int8_t>(134);  // swamp hills, above 127
    std::vector<std::int32_t> ints(256, 1);
    ints[5 * 16 + 3] = 168;
    // Covers bytes without a version, bytes with one, and ints. The last chunk has no sections, so
    // its biomes must be read without any blocks.
    for (const Chunk& chunk : {decodeWithBiomes(levelChunk(0, nbtByteArray(bytes), {numericSection(0)})),
                               decodeWithBiomes(levelChunk(1343, nbtByteArray(bytes), {numericSection(0)})),
                               decodeWithBiomes(levelChunk(1631, nbtIntArray(ints)))}) {
        EXPECT_EQ(chunk.biomes().kind, BiomeIds::Java);
        const std::string expected = chunk.dataVersion() == 1631 ? "168" : "134";
        EXPECT_EQ(biomeAt(chunk, 3, 70, 5), expected);
        EXPECT_EQ(biomeAt(chunk, 3, -30, 5), expected);
        EXPECT_EQ(biomeAt(chunk, 5, 70, 3), "1");
    }
}

TEST(JavaBiomes, CellsOfFourBlocksCountFromTheDimensionsLowestHeight) {
    // 1.15-1.17: 1,024 ints from height 0; a data pack's 384-block dimension from -64.
    const Chunk usual = decodeWithBiomes(levelChunk(2230, nbtIntArray(numbered(1024))));
    // The index is row * 16 + z / 4 * 4 + x / 4, with rows of four blocks. Here 70 / 4 = 17, 9 / 4
    // = 2 and 5 / 4 = 1 give cell 281, id 81.
    EXPECT_EQ(biomeAt(usual, 5, 70, 9), std::to_string((17 * 16 + 2 * 4 + 1) % 200));
    EXPECT_EQ(biomeAt(usual, 0, 255, 0), std::to_string(63 * 16 % 200));
    EXPECT_EQ(biomeAt(usual, 0, 400, 0), std::to_string(63 * 16 % 200));  // above: the top row

    // 1,536 ints are 96 rows of 16 cells, or 384 blocks. The section at Y -4 places blocks at the
    // height where the rows begin.
    const Chunk deep = decodeWithBiomes(levelChunk(2730, nbtIntArray(numbered(1536)), {paletteSection(-4)}));
    EXPECT_EQ(biomeAt(deep, 6, -61, 1), std::to_string(0 * 16 + 0 * 4 + 1));  // the cell from -64 to -61
    EXPECT_EQ(biomeAt(deep, 6, -57, 1), std::to_string(1 * 16 + 0 * 4 + 1));
    // Height 0 is 64 blocks above the bottom, so it lies in row 16: cell 257, id 57.
    EXPECT_EQ(biomeAt(deep, 6, 0, 1), std::to_string((16 * 16 + 1) % 200));
}

TEST(JavaBiomes, SectionPalettesNameTheBiomesOfTheirCells) {
    const NbtNode root = currentChunk({biomeSection(-4, {"minecraft:plains", "minecraft:swamp", "minecraft:desert"},
                                                    threeBiomeIndices()),
                                       biomeSection(0, {"minecraft:swamp"}, {})});
    // Local (13, 4, 2) of the section at -64 is cell 1 * 16 + 0 * 4 + 3 = 19: 19 % 3 = 1.
    // Read straight from the bytes, and by the parser's walk (the snapshots' "Level").
    const NbtNode snapshot =
        nbtCompound({{"DataVersion", nbtInt(2834)}, {"Level", nbtCompound({{"Sections", root.members[2].value}})}});
    // Both records hold the same section list, so the two ways of reading must agree on every
    // check below.
    for (const Chunk& chunk : {decodeWithBiomes(root), decodeWithBiomes(snapshot)}) {
        EXPECT_EQ(chunk.biomes().kind, BiomeIds::Names);
        EXPECT_EQ(biomeAt(chunk, 13, -60, 2), "minecraft:swamp");
        EXPECT_EQ(biomeAt(chunk, 0, -64, 0), "minecraft:plains");
        // Local x 8 is cell 2 of the lowest row, and 2 % 3 = 2 selects the third name.
        EXPECT_EQ(biomeAt(chunk, 8, -64, 0), "minecraft:desert");
        EXPECT_EQ(biomeAt(chunk, 8, 7, 15), "minecraft:swamp");    // a palette of one entry, no data
        EXPECT_EQ(biomeAt(chunk, 8, 200, 15), "minecraft:swamp");  // above the last section
        EXPECT_EQ(chunk.biomes().names.size(), 3u);                // swamp kept once
    }
}

// One record with section palettes and one with a flat array, both sound. Without the request even
// the kind must stay None.
TEST(JavaBiomes, LeftOutUnlessAskedFor) {
    const Chunk current = decodeWithBiomes(currentChunk({biomeSection(0, {"minecraft:swamp"}, {})}), false);
    const Chunk old = decodeWithBiomes(levelChunk(1631, nbtIntArray(std::vector<std::int32_t>(256, 6))), false);
    EXPECT_TRUE(current.biomes().empty());
    EXPECT_TRUE(old.biomes().empty());
    EXPECT_EQ(current.biomes().kind, BiomeIds::None);
}

TEST(JavaBiomes, DamagedBiomeDataLeavesTheChunkWithoutBiomesButWithItsBlocks) {
    struct Case {
        const char* what;
        NbtNode root;
    };
    // Two words are the right length for 64 entries of 2 bits, so the index is the only thing
    // wrong in this record.
    std::vector<std::int64_t> pastPalette(2, 0);
    pastPalette[0] = 3;  // index 3 of a palette of three
    // Each record breaks one rule. A flat array needs 256 columns or whole rows of 16 cells, and
    // 1000 / 16 is 62.5. Three names need 2 bits per cell, so exactly two words: one and three
    // both fail. Two names without words leave the choice open.
    const Case cases[] = {
        {"255 biome bytes", levelChunk(1343, nbtByteArray(std::vector<std::int8_t>(255, 1)), {numericSection(0)})},
        {"100 biome ints", levelChunk(1631, nbtIntArray(std::vector<std::int32_t>(100, 1)), {paletteSection(0)})},
        {"cells not in rows of 16", levelChunk(2230, nbtIntArray(numbered(1000)), {paletteSection(0)})},
        {"biomes as a string", levelChunk(1631, nbtString("plains"), {paletteSection(0)})},
        {"index past the palette", currentChunk({biomeSection(0, {"a:a", "a:b", "a:c"}, pastPalette)})},
        {"too few words", currentChunk({biomeSection(0, {"a:a", "a:b", "a:c"}, {0})})},
        {"too many words", currentChunk({biomeSection(0, {"a:a", "a:b", "a:c"}, {0, 0, 0})})},
        {"no words for two biomes", currentChunk({biomeSection(0, {"a:a", "a:b"}, {})})},
        {"an empty palette", currentChunk({biomeSection(0, {}, {})})},
    };
    for (const Case& c : cases) {
        // The helper also expects the decode to succeed, so damaged biomes must not be reported as
        // a failed chunk.
        const Chunk chunk = decodeWithBiomes(c.root);
        EXPECT_TRUE(chunk.biomes().damaged) << c.what;
        EXPECT_TRUE(chunk.biomes().empty()) << c.what;
        EXPECT_FALSE(chunk.sections().empty()) << c.what;
    }
}

TEST(JavaBiomes, UnreadableBiomesAreCountedAndTheChunkIsStillDecoded) {
    // Two names without "data" make the biomes unreadable while the block data stays sound.
    const std::vector<std::uint8_t> document =
        encodeNbt(currentChunk({biomeSection(0, {"minecraft:plains", "minecraft:swamp"}, {})}));
    ChunkData record;
    record.compression = 3;  // stored as it is
    record.data = VectorView(document);
    // The length field of a region record counts the compression byte as well, hence the 1 added
    // to the payload.
    record.length = static_cast<std::uint32_t>(document.size() + 1);
    ChunkBuffers buffers;
    for (anvil::ChunkBiomeRead read : {anvil::ChunkBiomeRead::Skip, anvil::ChunkBiomeRead::Keep}) {
        // Fresh statistics in each round keep the counts of the Skip read apart from those of the
        // Keep read.
        Statistics stats;
        Chunk chunk;
        EXPECT_TRUE(anvil::decodeChunkRecord(record, chunk, stats, buffers, anvil::ChunkLight::Keep, read));
        const bool kept = read == anvil::ChunkBiomeRead::Keep;
        // Damage is counted once, and only when the biomes are read. The call returns true both
        // times, so the counters are what reveals it.
        EXPECT_EQ(stats.counterValue(Statistics::Counter::Parse), kept ? 1 : 0);
        EXPECT_EQ(stats.failureCounts()[unreadableBiomesText], kept ? 1 : 0);
        EXPECT_FALSE(chunk.sections().empty());
    }
}
