// Hand-built chunk records for the cases real files rarely show: every format version's
// choice, packed arrays of every width and of wrong lengths, palettes of one entry,
// sections without palette, biomes beside block states, and heights of dimensions that
// do not start at -64.

#include "anvil/formats/FormatVisitor.h"
#include "anvil/formats/V13.h"
#include "anvil/formats/V18.h"
#include "anvil/formats/V3.h"
#include "nbt/Parser.h"
#include "support/NbtBuilder.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <typeinfo>
#include <vector>

using NBT::TagType;

namespace {

// Packs entries the way the game writes them.
std::vector<std::int64_t> pack(const std::vector<std::uint16_t>& entries, unsigned bits, bool spanning) {
    std::vector<std::uint64_t> words;
    if (spanning) {
        // Rounds up to whole words. 4096 entries of 5 bits need 20,480 bits, which is 320 words.
        words.assign((entries.size() * bits + 63) / 64, 0);
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (unsigned b = 0; b < bits; ++b)
                if (entries[i] >> b & 1) words[(i * bits + b) / 64] |= std::uint64_t{1} << ((i * bits + b) % 64);
    } else {
        // An entry stays within one word and the bits left at the top remain 0. At 5 bits 12
        // entries fit, so 4096 need 342 words, and entry 12 starts word 1, where the spanning form
        // would start it at bit 60 of word 0. Entries must fit in the width, or they would run
        // into their neighbour.
        const std::size_t perWord = 64 / bits;
        words.assign((entries.size() + perWord - 1) / perWord, 0);
        for (std::size_t i = 0; i < entries.size(); ++i)
            words[i / perWord] |= std::uint64_t{entries[i]} << (i % perWord * bits);
    }
    return {words.begin(), words.end()};
}

// The number in a name is its palette index, so a wrong index shows up as a wrong name.
std::vector<std::string> blockNames(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back("test:block_" + std::to_string(i));
    return names;
}

// The nested "Name" in the properties is a decoy: a visitor that took names from any depth would
// put "not:a_block" into the palette.
NbtNode paletteList(const std::vector<std::string>& names) {
    std::vector<NbtNode> entries;
    for (const auto& name : names)
        entries.push_back(nbtCompound({{"Name", nbtString(name)},
                                       {"Properties", nbtCompound({{"Name", nbtString("not:a_block")}})}}));
    return nbtList(TagType::Compound, entries);
}

NbtNode sectionList(std::vector<NbtNode> sections) { return nbtList(TagType::Compound, std::move(sections)); }

// 1.13 to 1.17: everything under "Level".
NbtNode levelChunk(std::int32_t dataVersion, std::vector<NbtMember> level) {
    return nbtCompound({{"DataVersion", nbtInt(dataVersion)}, {"Level", nbtCompound(std::move(level))}});
}

// Unlike the newer layout below, this one writes the index array even when it is empty, so both an
// empty array and an absent one get tested.
NbtNode namedSection(std::int8_t y, const std::vector<std::string>& palette, std::vector<std::int64_t> states) {
    return nbtCompound({{"Y", nbtByte(y)}, {"Palette", paletteList(palette)}, {"BlockStates", nbtLongArray(states)}});
}

NbtNode blockStatesSection(std::int8_t y, const std::vector<std::string>& palette,
                           std::vector<std::int64_t> data) {
    std::vector<NbtMember> states{{"palette", paletteList(palette)}};
    // Empty data leaves the tag out, as for a palette of one entry.
    if (!data.empty()) states.push_back({"data", nbtLongArray(std::move(data))});
    return nbtCompound({{"Y", nbtByte(y)}, {"block_states", nbtCompound(std::move(states))}});
}

Chunk decode(const NbtNode& root) {
    Chunk chunk;
    std::string error;
    EXPECT_TRUE(anvil::decodeChunk(encodeNbt(root), chunk, error)) << error;
    return chunk;
}

std::string nameAt(const Chunk& chunk, int x, int y, int z) {
    const std::uint16_t index = chunk.getBlock(x, y, z).block();
    return index < chunk.names().size() ? chunk.names()[index] : "<none>";
}

// The name of cell i of the section at height 0.
std::string nameOfCell(const Chunk& chunk, std::size_t i) {
    // Cells run along x first, then z, then y. Cell 291 = 256 + 2 * 16 + 3 is x 3, y 1, z 2, and
    // cell 4095 is the far upper corner.
    return nameAt(chunk, static_cast<int>(i % 16), static_cast<int>(i / 256), static_cast<int>(i / 16 % 16));
}

std::vector<std::uint16_t> everyCell(std::size_t paletteSize) {
    std::vector<std::uint16_t> entries(ChunkSection::cellCount);
    // The i / 5 term breaks the regular step of 7, so that a shift of the cells is harder to miss.
    // With 16 entries cell 10 gets (70 + 2) % 16 = 8.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::uint16_t>((i * 7 + i / 5) % paletteSize);
    return entries;
}

// Three packed sections, in the layout of `version`, whose palettes and cells differ with `seed`.
NbtNode seededChunk(std::int32_t version, std::size_t seed) {
    std::vector<NbtNode> sections;
    for (std::int8_t y = 0; y < 3; ++y) {
        // The cells are packed at 4 bits below, so no palette may pass 16 entries; with three
        // sections that allows seeds up to 11.
        const std::size_t paletteSize = 3 + seed + static_cast<std::size_t>(y);
        std::vector<std::string> names = blockNames(paletteSize + seed);
        // Dropping the first names moves the palette along. Seed 0 gives the lowest section
        // block_0 to block_2, seed 3 gives it block_3 to block_8.
        names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(seed));
        std::vector<std::uint16_t> entries(ChunkSection::cellCount);
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i] = static_cast<std::uint16_t>((i * (seed + 2) + i / 9) % paletteSize);
        // At 4 bits the two packings are the same, because 64 is a multiple of 4. Other widths
        // need the right choice here.
        const auto words = pack(entries, 4, version < 2566);
        sections.push_back(version < 2834 ? namedSection(y, names, words) : blockStatesSection(y, names, words));
    }
    if (version < 2834) return levelChunk(version, {{"Sections", sectionList(std::move(sections))}});
    return nbtCompound({{"DataVersion", nbtInt(version)}, {"sections", sectionList(std::move(sections))}});
}

// The block name of every cell of the sections at heights 0 to 47.
std::vector<std::string> namesOfCells(const Chunk& chunk) {
    // Collects 48 * 256 = 12,288 names in cell order. Comparing names rather than indices makes
    // chunks comparable whose palettes are ordered differently.
    std::vector<std::string> names;
    for (int y = 0; y < 48; ++y)
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) names.push_back(nameAt(chunk, x, y, z));
    return names;
}

}  // namespace

TEST(ChunkFormats, VersionChoosesTheVisitor) {
    struct Case { std::int32_t version; const std::type_info& visitor; };
    // The limits are tried from both sides: 1443 and 1444, 2565 and 2566, 2833 and 2834. A version
    // of 0, meaning none was found, takes the oldest format.
    const Case cases[] = {
        {0, typeid(anvil::V3)},     {1, typeid(anvil::V3)},     {1443, typeid(anvil::V3)},
        {1444, typeid(anvil::V13)}, {2565, typeid(anvil::V13)}, {2566, typeid(anvil::V16)},
        {2833, typeid(anvil::V16)}, {2834, typeid(anvil::V18)}, {2855, typeid(anvil::V18)},
        {2860, typeid(anvil::V18)}, {4790, typeid(anvil::V18)},
    };
    for (const auto& c : cases) {
        Chunk chunk;
        chunk.setDataVersion(c.version);
        const auto visitor = anvil::makeFormatVisitor(chunk);
        // typeid is applied to the object and not to the pointer, since only then does it give the
        // type chosen at run time.
        EXPECT_EQ(typeid(*visitor), c.visitor) << c.version;
    }
}

TEST(ChunkFormats, ProbeReadsTheFormatVersion) {
    struct Case { NbtNode root; std::int32_t version; PaletteKind kind; };
    // The fourth record has both version tags, and "DataVersion" wins although it comes last. The
    // fifth has neither, which leaves version 0 and the palette kind unset.
    const Case cases[] = {
        {nbtCompound({{"Level", nbtCompound({{"V", nbtByte(1)}})}}), 1, PaletteKind::NumericIds},
        {nbtCompound({{"DataVersion", nbtInt(1343)}}), 1343, PaletteKind::NumericIds},
        {nbtCompound({{"DataVersion", nbtInt(1444)}}), 1444, PaletteKind::BlockNames},
        {nbtCompound({{"Level", nbtCompound({{"V", nbtByte(1)}})}, {"DataVersion", nbtInt(2730)}}), 2730,
         PaletteKind::BlockNames},
        {nbtCompound({{"Level", nbtCompound({{"xPos", nbtInt(3)}})}}), 0, PaletteKind::Unset},
    };
    for (const auto& c : cases) {
        Chunk chunk;
        anvil::V probe(chunk);
        NBT::Parser parser;
        const auto bytes = encodeNbt(c.root);
        // The parser returns the number of bytes it used, so this also checks that the whole
        // record was walked through.
        EXPECT_EQ(parser.parse(bytes, probe, NBT::Endian::Big), static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(chunk.dataVersion(), c.version);
        EXPECT_EQ(chunk.paletteKind(), c.kind);
        // The probe settles the version alone; the sections are left for the format visitor's
        // pass.
        EXPECT_TRUE(chunk.sections().empty());
    }
}

// decodeChunk reads records of the current layout in one pass. Whatever the order of the
// root's tags, and for older layouts too, it must give the chunk that the probe pass
// followed by the format visitor's pass gives.
TEST(ChunkFormats, OnePassGivesTheChunkOfProbeAndFormatPasses) {
    const auto entries = everyCell(3);
    const std::vector<std::string> names{"minecraft:stone", "minecraft:dirt", "minecraft:water"};
    const auto words = pack(entries, 4, false);
    const NbtNode sections = sectionList({blockStatesSection(-4, names, words), blockStatesSection(2, {"minecraft:air"}, {})});
    const NbtNode heightmaps =
        nbtCompound({{"WORLD_SURFACE", nbtLongArray(pack(std::vector<std::uint16_t>(256, 70), 9, false))}});
    const NbtNode oldSections = sectionList({namedSection(1, names, pack(entries, 4, true))});
    struct Case {
        const char* name;
        NbtNode root;
    };
    // No expected chunks are written down here: the two passes supply them. That also covers odd
    // records, such as root sections under an old version, where the point is only that both ways
    // agree.
    const Case cases[] = {
        {"version after the sections, as servers write",
         nbtCompound({{"xPos", nbtInt(-3)}, {"yPos", nbtInt(-4)}, {"sections", sections}, {"DataVersion", nbtInt(4790)},
                      {"Heightmaps", heightmaps}, {"zPos", nbtInt(9)}})},
        {"version first", nbtCompound({{"DataVersion", nbtInt(3955)}, {"sections", sections}, {"Heightmaps", heightmaps}})},
        {"no version", nbtCompound({{"sections", sections}})},
        {"sections at the root of an older version", nbtCompound({{"sections", sections}, {"DataVersion", nbtInt(2730)}})},
        {"1.16 under Level, version after it",
         nbtCompound({{"Level", nbtCompound({{"Sections", oldSections}, {"xPos", nbtInt(1)}})}, {"DataVersion", nbtInt(2730)}})},
        {"1.13 under Level, version first", levelChunk(1631, {{"Sections", oldSections}})},
        {"1.18 snapshot under Level", levelChunk(2840, {{"Sections", sectionList({blockStatesSection(-4, names, words)})},
                                                        {"Heightmaps", heightmaps}})},
        {"sections before a Level", nbtCompound({{"sections", sections}, {"Level", nbtCompound({{"V", nbtByte(1)}})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = encodeNbt(c.root);
        Chunk twoPasses;
        NBT::Parser parser;
        anvil::V probe(twoPasses);
        ASSERT_GT(parser.parse(bytes, probe, NBT::Endian::Big), 0);
        // The order is fixed, because makeFormatVisitor chooses by the version that the probe has
        // just stored in the chunk.
        ASSERT_GT(parser.parse(bytes, *anvil::makeFormatVisitor(twoPasses), NBT::Endian::Big), 0);
        const Chunk onePass = decode(c.root);
        EXPECT_EQ(onePass.dataVersion(), twoPasses.dataVersion());
        EXPECT_EQ(onePass.paletteKind(), twoPasses.paletteKind());
        EXPECT_EQ(onePass.names(), twoPasses.names());
        EXPECT_EQ(onePass.ids(), twoPasses.ids());
        EXPECT_EQ(onePass.heightMap(), twoPasses.heightMap());
        EXPECT_EQ(std::pair(onePass.x(), onePass.z()), std::pair(twoPasses.x(), twoPasses.z()));
        // Heights and section counts stop the test if they differ, since the loop below walks the
        // height range for both chunks.
        ASSERT_EQ(std::pair(onePass.minY(), onePass.maxY()), std::pair(twoPasses.minY(), twoPasses.maxY()));
        ASSERT_EQ(onePass.sections().size(), twoPasses.sections().size());
        // Differences are counted rather than expected cell by cell, so a wrong chunk gives one
        // message instead of thousands.
        std::size_t differ = 0;
        for (int y = onePass.minY(); y <= onePass.maxY() && onePass.minY() <= onePass.maxY(); ++y)
            for (int i = 0; i < 256; ++i) differ += onePass.getBlock(i % 16, y, i / 16) != twoPasses.getBlock(i % 16, y, i / 16);
        EXPECT_EQ(differ, 0u);
    }
}

TEST(ChunkFormats, NumericValuesCombineBlocksAddAndData) {
    // "Blocks" has a byte for each of the 4096 cells. "Add" and "Data" have 4 bits for each, the
    // even cell in the low half of a byte, hence 2048 bytes.
    std::vector<std::int8_t> blocks(4096, 1), add(2048, 0), data(2048, 0);
    // 200 is -56 as a signed byte and must come back as 200, or the sum with the other arrays
    // would be wrong.
    blocks[0] = static_cast<std::int8_t>(200);
    data[0] = 0x35;  // cell 0: data 5, cell 1: data 3
    add[1] = 0x20;   // cell 3: id + 2 * 256
    const NbtNode withAll = nbtCompound({{"Y", nbtByte(0)}, {"Blocks", nbtByteArray(blocks)},
                                         {"Add", nbtByteArray(add)}, {"Data", nbtByteArray(data)}});
    // The next section has no "Add" and no "Data": nothing of the previous one carries over.
    const NbtNode blocksOnly = nbtCompound({{"Blocks", nbtByteArray(blocks)}, {"Y", nbtByte(1)}});
    // Versionless records (no "DataVersion" and no "V") are numeric too.
    for (bool versioned : {true, false}) {
        std::vector<NbtMember> level{{"xPos", nbtInt(-3)}, {"Sections", sectionList({withAll, blocksOnly})}};
        // The version tag comes after the sections in this record, so it is found later than the
        // data it describes.
        if (versioned) level.push_back({"V", nbtByte(1)});
        const Chunk chunk = decode(nbtCompound({{"Level", nbtCompound(level)}}));
        ASSERT_EQ(chunk.paletteKind(), PaletteKind::NumericIds) << versioned;
        EXPECT_EQ(chunk.x(), -3);
        // The block value is an index here too; the combined number is looked up in ids(). It is
        // made of the block byte, 256 times the "Add" half and 4096 times the "Data" half.
        auto valueAt = [&chunk](int x, int y) { return chunk.ids()[chunk.getBlock(x, y, 0).block()]; };
        // 200 + 5 * 4096 = 20,680.
        EXPECT_EQ(valueAt(0, 0), 200 + 5 * 4096);
        EXPECT_EQ(valueAt(1, 0), 1 + 3 * 4096);
        EXPECT_EQ(valueAt(3, 0), 1 + 2 * 256);
        // Cell 2 shares its "Add" byte with cell 3, but its own low half is 0, so the id stays 1.
        EXPECT_EQ(valueAt(2, 0), 1);
        EXPECT_EQ(valueAt(0, 16), 200);
        EXPECT_EQ(valueAt(1, 16), 1);
        EXPECT_EQ(chunk.ids().size(), 5u);  // each value once: 200|5, 1|3, 1, 1|2*256, 200
    }
}

TEST(ChunkFormats, ShortNumericArraysReadAsZeros) {
    // Three block bytes cover cells 0 to 2, one data byte covers cells 0 and 1, and one light byte
    // the same two. The arrays are short without making the record fail.
    const NbtNode section = nbtCompound({{"Y", nbtByte(0)},
                                         {"Blocks", nbtByteArray({7, 7, 7})},
                                         {"Data", nbtByteArray({0x11})},
                                         {"SkyLight", nbtByteArray({static_cast<std::int8_t>(0xF5)})}});
    const Chunk chunk = decode(nbtCompound({{"Level", nbtCompound({{"Sections", sectionList({section})},
                                                                   {"HeightMap", nbtIntArray({5, 6})}})}}));
    EXPECT_EQ(chunk.ids()[chunk.getBlock(0, 0, 0).block()], 7 + 1 * 4096);
    // Cell 2 still has a block byte but lies past the data, so only the 4096 * data part is
    // missing.
    EXPECT_EQ(chunk.ids()[chunk.getBlock(2, 0, 0).block()], 7);
    EXPECT_EQ(chunk.ids()[chunk.getBlock(15, 15, 15).block()], 0);
    // In 0xF5 the low half, 5, belongs to cell 0 and the high half, 15, to cell 1.
    EXPECT_EQ(chunk.getBlock(0, 0, 0).skyLight(), 5);
    EXPECT_EQ(chunk.getBlock(1, 0, 0).skyLight(), 15);
    EXPECT_EQ(chunk.getBlock(2, 0, 0).skyLight(), 0);
    EXPECT_EQ(chunk.getHeight(1, 0), 6);
    // Column x 2, z 0 is the third entry of an array of two.
    EXPECT_EQ(chunk.getHeight(2, 0), 0);
}

TEST(ChunkFormats, NamesSharedBySectionsAreOnePaletteEntry) {
    const std::vector<std::uint16_t> zeros(4096, 0), ones(4096, 1);
    // Index 1 of the first section and index 0 of the second both mean stone. They have to be
    // translated to the chunk's palette, where stone keeps the place of its first use.
    const Chunk chunk = decode(levelChunk(1631, {{"Sections", sectionList({
        namedSection(0, {"minecraft:air", "minecraft:stone"}, pack(ones, 4, true)),
        namedSection(1, {"minecraft:stone", "minecraft:dirt"}, pack(zeros, 4, true)),
    })}}));
    EXPECT_EQ(chunk.names(), (std::vector<std::string>{"minecraft:air", "minecraft:stone", "minecraft:dirt"}));
    EXPECT_EQ(nameAt(chunk, 3, 4, 5), "minecraft:stone");
    EXPECT_EQ(nameAt(chunk, 3, 20, 5), "minecraft:stone");
    EXPECT_EQ(chunk.getBlock(3, 4, 5).block(), chunk.getBlock(3, 20, 5).block());
}

TEST(ChunkFormats, PackedIndicesOfEveryWidth) {
    struct Case { std::int32_t version; std::size_t paletteSize; unsigned bits; std::size_t words; };
    // Widths follow the palette: the fewest bits that can hold its highest index, but at least 4.
    // A palette of 20 needs 5 bits and one of 300 needs 9, while one of 5 still takes 4. Without
    // spanning, 9 bits give 7 entries a word, so 4096 / 7 rounds up to 586.
    const Case cases[] = {
        {1631, 16, 4, 256},    // spanning
        {1631, 20, 5, 320},    // spanning: entries cross word boundaries
        {2230, 3000, 12, 768},
        {2578, 16, 4, 256},    // non-spanning
        {2578, 20, 5, 342},    // 12 per word, 4 bits unused
        {2578, 600, 10, 683},
        {2578, 1500, 11, 820},  // 820 words hold 11-bit entries ...
        {2578, 3000, 12, 820},  // ... and 12-bit ones; the palette tells them apart
        {3955, 5, 4, 256},
        {3955, 300, 9, 586},
        {3955, 1500, 11, 820},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.bits));
        const auto names = blockNames(c.paletteSize);
        const auto entries = everyCell(c.paletteSize);
        const auto words = pack(entries, c.bits, c.version < 2566);
        // Checks the packer before the decoder, so that a fault in the helper is not taken for one
        // in the decoding.
        ASSERT_EQ(words.size(), c.words);
        // From 2834 on the sections lie at the root with "block_states"; before that under "Level"
        // with "BlockStates".
        const NbtNode root = c.version < 2834
            ? levelChunk(c.version, {{"Sections", sectionList({namedSection(0, names, words)})}})
            : nbtCompound({{"DataVersion", nbtInt(c.version)},
                           {"sections", sectionList({blockStatesSection(0, names, words)})}});
        const Chunk chunk = decode(root);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Stops at the first wrong cell, since one slip in the packing would otherwise report
            // thousands.
            ASSERT_EQ(nameOfCell(chunk, i), names[entries[i]]) << "cell " << i;
        }
    }
}

TEST(ChunkFormats, PackedArraysOfWrongLengthStayInBounds) {
    const auto names = blockNames(3);
    struct Case {
        std::string what;
        std::vector<std::int64_t> words;
        std::string cell0, cell4095;
    };
    const std::vector<std::uint16_t> twos(4096, 2);
    std::vector<std::uint16_t> tooBig(4096, 2);
    // 15 fits into 4 bits but not into a palette of three, so only the lookup can notice it.
    tooBig[0] = 15;
    // For 4096 cells, 64 words are one bit per cell. So 63 words make width 0, 300 words make 4
    // with words to spare, 4096 make 64 and 4160 make 65. The array of 320 words makes 5 bits, at
    // 12 a word enough for 3840 cells; the cells after them take index 0.
    const Case cases[] = {
        {"width 0", std::vector<std::int64_t>(63, -1), names[0], names[0]},
        {"empty", {}, names[0], names[0]},
        {"index beyond the palette", pack(tooBig, 4, false), "<none>", names[2]},
        {"too short", [&] { auto w = pack(twos, 5, false); w.resize(320); return w; }(), names[2], names[0]},
        {"too long", [&] { auto w = pack(twos, 4, false); w.resize(300, -1); return w; }(), names[2], names[2]},
        {"wider than a word", std::vector<std::int64_t>(4160, 1), names[0], names[0]},
        {"one entry per word", std::vector<std::int64_t>(4096, 1), names[1], names[1]},
    };
    for (std::int32_t version : {1631, 2578, 3955}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + " " + std::to_string(version));
            const NbtNode root = version < 2834
                ? levelChunk(version, {{"Sections", sectionList({namedSection(0, names, c.words)})}})
                : nbtCompound({{"DataVersion", nbtInt(version)},
                               {"sections", sectionList({blockStatesSection(0, names, c.words)})}});
            const Chunk chunk = decode(root);
            // The section is kept whatever its array looks like, so the blocks asked for below
            // exist.
            ASSERT_EQ(chunk.sections().size(), 1u);
            if (c.what == "too short" && version == 1631) continue;  // spanning reads other widths
            EXPECT_EQ(nameOfCell(chunk, 0), c.cell0);
            EXPECT_EQ(nameOfCell(chunk, 4095), c.cell4095);
        }
    }
}

TEST(ChunkFormats, FirstSnapshotsOf118AreRead) {
    // Before 21w43a the 1.18 snapshots kept "Level" and "Sections"; either section layout
    // is read, and heights start at -64.
    const auto entries = everyCell(2);
    const auto words = pack(entries, 4, false);
    const std::vector<std::string> names{"minecraft:stone", "minecraft:tuff"};
    // Each of the 256 columns stores 70, counted from the bottom of the world.
    const auto heightmaps = nbtCompound({{"WORLD_SURFACE", nbtLongArray(pack(std::vector<std::uint16_t>(256, 70), 9, false))}});
    // The same blocks at Y -4 in both layouts, so either one must lead to the same names and
    // heights.
    for (const NbtNode& section : {blockStatesSection(-4, names, words), namedSection(-4, names, words)}) {
        const Chunk chunk = decode(levelChunk(2840, {{"Sections", sectionList({section})}, {"Heightmaps", heightmaps}}));
        EXPECT_EQ(nameAt(chunk, 5, -64, 0), names[entries[5]]);
        // 70 counted from -64 is height 6, although the record has no "yPos".
        EXPECT_EQ(chunk.getHeight(0, 0), 6);
    }
}

TEST(ChunkFormats, SinglePaletteEntryFillsTheSection) {
    // The game writes no "data" for a palette of one entry; a stray one is ignored.
    for (bool withData : {false, true}) {
        // Each 4-bit index in this data is 1, past a palette of one entry. If it were used, the
        // cells would lose their name.
        const std::vector<std::int64_t> data = withData ? std::vector<std::int64_t>(256, 0x1111111111111111) : std::vector<std::int64_t>{};
        const Chunk chunk = decode(nbtCompound({{"DataVersion", nbtInt(3955)},
                                                {"sections", sectionList({blockStatesSection(-4, {"minecraft:deepslate"}, data)})}}));
        EXPECT_EQ(nameAt(chunk, 0, -64, 0), "minecraft:deepslate");
        // The far corner of the section: -4 * 16 + 15 = -49.
        EXPECT_EQ(nameAt(chunk, 15, -49, 15), "minecraft:deepslate");
        EXPECT_EQ(chunk.minY(), -64);
    }
}

TEST(ChunkFormats, BiomesBesideBlockStatesAreIgnored) {
    // Biomes use the same tag names, "palette" and "data", as block states. Reading these by
    // mistake would add biome names to the palette or replace the indices.
    const NbtNode biomes = nbtCompound({{"palette", nbtList(TagType::String, {nbtString("minecraft:plains"), nbtString("minecraft:desert")})},
                                        {"data", nbtLongArray({0x5555})}});
    const auto entries = everyCell(2);
    const NbtNode blockStates = nbtCompound({{"palette", paletteList({"minecraft:stone", "minecraft:dirt"})},
                                             {"data", nbtLongArray(pack(entries, 4, false))}});
    // Biomes stand before the block states in one section and after them in the other, so neither
    // order may let them overwrite anything.
    const Chunk chunk = decode(nbtCompound({{"DataVersion", nbtInt(3955)}, {"sections", sectionList({
        nbtCompound({{"biomes", biomes}, {"Y", nbtByte(0)}, {"block_states", blockStates}}),
        nbtCompound({{"Y", nbtByte(1)}, {"block_states", blockStates}, {"biomes", biomes}}),
    })}}));
    EXPECT_EQ(chunk.names(), (std::vector<std::string>{"minecraft:stone", "minecraft:dirt"}));
    // Cell 3 has the entry (21 + 0) % 2 = 1, so dirt is expected.
    EXPECT_EQ(nameOfCell(chunk, 3), entries[3] ? "minecraft:dirt" : "minecraft:stone");
    EXPECT_EQ(chunk.sections().size(), 2u);
}

TEST(ChunkFormats, SectionsWithoutPaletteAreLightOnly) {
    std::vector<std::int8_t> sky(2048, static_cast<std::int8_t>(0xFF));
    const auto stone = pack(std::vector<std::uint16_t>(4096, 0), 4, false);
    for (std::int32_t version : {1631, 2578, 3955}) {
        // Full light but no blocks: this section is read, yet it must not count as one of the
        // chunk's sections.
        const NbtNode lightOnly = nbtCompound({{"Y", nbtByte(-1)}, {"SkyLight", nbtByteArray(sky)}});
        const NbtNode blocks = version < 2834 ? namedSection(0, {"minecraft:stone"}, stone)
                                              : blockStatesSection(0, {"minecraft:stone"}, {});
        const auto sections = sectionList({lightOnly, blocks});
        const Chunk chunk = decode(version < 2834 ? levelChunk(version, {{"Sections", sections}})
                                                  : nbtCompound({{"DataVersion", nbtInt(version)}, {"sections", sections}}));
        EXPECT_EQ(chunk.sections().size(), 1u) << version;
        EXPECT_FALSE(chunk.sections().contains(-1)) << version;
        // If the section at Y -1 were kept, the chunk would begin at -16.
        EXPECT_EQ(chunk.minY(), 0) << version;
    }
}

TEST(ChunkFormats, SurfaceHeightsStartAtTheLowestSection) {
    // 9 bits per column without spanning; the last column gets its own value, so the end of the
    // array is checked as well as its start.
    std::vector<std::uint16_t> raw(256, 128);
    raw[255] = 40;
    const auto packed = pack(raw, 9, false);
    // The other height map comes first and is far too short. Only "WORLD_SURFACE" may reach the
    // chunk's heights.
    const auto heightmaps = nbtCompound({{"MOTION_BLOCKING", nbtLongArray({1, 2})}, {"WORLD_SURFACE", nbtLongArray(packed)}});
    struct Case { std::string what; std::vector<NbtMember> root; std::int32_t height, last; };
    // From 1.18 on a stored height counts from yPos * 16: 128 - 64 = 64 and 40 - 64 = -24. In the
    // Nether record yPos follows the heights, so the offset cannot be settled when the heights are
    // read.
    const Case cases[] = {
        {"no yPos: the Overworld's -64",
         {{"DataVersion", nbtInt(3955)}, {"Heightmaps", heightmaps}}, 64, -24},
        {"Overworld", {{"DataVersion", nbtInt(3955)}, {"yPos", nbtInt(-4)}, {"Heightmaps", heightmaps}}, 64, -24},
        {"Nether, yPos after the heights",
         {{"DataVersion", nbtInt(3955)}, {"Heightmaps", heightmaps}, {"yPos", nbtInt(0)}}, 128, 40},
        {"1.16: no offset", {{"DataVersion", nbtInt(2578)}, {"Level", nbtCompound({{"Heightmaps", heightmaps}})}}, 128, 40},
    };
    for (const auto& c : cases) {
        const Chunk chunk = decode(nbtCompound(c.root));
        EXPECT_EQ(chunk.getHeight(0, 0), c.height) << c.what;
        EXPECT_EQ(chunk.getHeight(15, 15), c.last) << c.what;
    }
}

TEST(ChunkFormats, SpanningHeightsAndShortHeightArrays) {
    std::vector<std::uint16_t> raw(256);
    // The values stay below 300 and so fit into 9 bits. They rise by 2 and start again at column
    // 150, so neighbouring columns differ.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint16_t>(i * 2 % 300);
    const auto spanning = pack(raw, 9, true);
    // 256 * 9 / 64 = 36 words exactly; without spanning it would be 37, so the length shows which
    // packing was built.
    ASSERT_EQ(spanning.size(), 36u);
    Chunk chunk = decode(levelChunk(1631, {{"Heightmaps", nbtCompound({{"WORLD_SURFACE", nbtLongArray(spanning)}})}}));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(chunk.getHeight(i % 16, i / 16), raw[i]) << i;

    // Three words: width 0, nothing decoded; seven words of width 1: 256 entries.
    chunk = decode(levelChunk(2578, {{"Heightmaps", nbtCompound({{"WORLD_SURFACE", nbtLongArray({-1, -1, -1})}})}}));
    EXPECT_EQ(chunk.getHeight(0, 0), 0);
    // Five words divide into one bit per column. The first four words already hold all 256
    // columns, so the last height is 1 and the zero word adds nothing.
    chunk = decode(levelChunk(2578, {{"Heightmaps", nbtCompound({{"WORLD_SURFACE", nbtLongArray({-1, -1, -1, -1, 0})}})}}));
    EXPECT_EQ(chunk.getHeight(0, 0), 1);
    EXPECT_EQ(chunk.getHeight(15, 15), 1);
}

namespace {

// A chunk of two sections of air: the first lit by light arrays, the second without any.
NbtNode litAndUnlitSections() {
    std::vector<std::int8_t> block(2048, 0), sky(2048, 0);
    block[0] = 0x3A;  // cell 0: 10, cell 1: 3
    // Byte 128 covers cells 256 and 257, the first two of the second layer, and its low half is
    // cell 256.
    sky[128] = 0x0F;  // cell 256 (y 1): 15
    const auto air = nbtCompound({{"palette", paletteList({"minecraft:air"})}});
    const NbtNode lit = nbtCompound({{"Y", nbtByte(2)}, {"block_states", air},
                                     {"BlockLight", nbtByteArray(block)}, {"SkyLight", nbtByteArray(sky)}});
    const NbtNode unlit = nbtCompound({{"Y", nbtByte(3)}, {"block_states", air}});
    // The lit section comes first on purpose: light left over from it would show up in the unlit
    // one.
    return nbtCompound({{"DataVersion", nbtInt(3955)}, {"sections", sectionList({lit, unlit})}});
}

}  // namespace

TEST(ChunkFormats, LightNibblesFollowTheCellOrder) {
    // Light belongs to its own section: one without arrays is dark, whatever came before.
    const Chunk chunk = decode(litAndUnlitSections());
    // Y 2 begins at height 32. The low half of 0x3A, which is 10, belongs to the even cell.
    EXPECT_EQ(chunk.getBlock(0, 32, 0).blockLight(), 10);
    EXPECT_EQ(chunk.getBlock(1, 32, 0).blockLight(), 3);
    EXPECT_EQ(chunk.getBlock(0, 33, 0).skyLight(), 15);
    EXPECT_EQ(chunk.getBlock(1, 33, 0).skyLight(), 0);
    EXPECT_EQ(chunk.getBlock(0, 32, 0).skyLight(), 0);
    EXPECT_EQ(nameAt(chunk, 0, 32, 0), "minecraft:air");
    // Y 3 begins at height 48. Heights 48 and 49 match the cells that are lit in the section
    // below.
    EXPECT_EQ(chunk.getBlock(0, 48, 0).blockLight(), 0);
    EXPECT_EQ(chunk.getBlock(0, 49, 0).skyLight(), 0);
}

// Maps drawn without the night pass leave the light arrays out: the same blocks, all dark.
TEST(ChunkFormats, SkippedLightLeavesTheBlocksAndDarkensEveryCell) {
    const std::vector<std::uint8_t> bytes = encodeNbt(litAndUnlitSections());
    Chunk chunk;
    NBT::Parser parser;
    anvil::V probe(chunk);
    ASSERT_GT(parser.parse(bytes, probe, NBT::Endian::Big), 0);
    // The passes are run by hand here because skipLight has to be called on the visitor between
    // its creation and the second parse.
    const auto format = anvil::makeFormatVisitor(chunk);
    format->skipLight();
    ASSERT_GT(parser.parse(bytes, *format, NBT::Endian::Big), 0) << parser.error;
    EXPECT_EQ(nameAt(chunk, 0, 32, 0), "minecraft:air");
    // This cell has light 10 when the arrays are read, so 0 proves that they were skipped.
    EXPECT_EQ(chunk.getBlock(0, 32, 0).blockLight(), 0);
    EXPECT_EQ(chunk.getBlock(1, 32, 0).blockLight(), 0);
    EXPECT_EQ(chunk.getBlock(0, 33, 0).skyLight(), 0);
}

// A section of one block stays uniform only while its light is the same in all cells too.
// Otherwise the cells need values of their own.
TEST(ChunkFormats, EvenLightKeepsAUniformSectionUniform) {
    struct Case {
        const char* name;
        std::vector<std::int8_t> sky;
        std::vector<std::int8_t> block; // empty: no BlockLight array
        bool staysUniform;
        // Cells 0 and 1 are the two halves of the first byte, and cell 4095 is the high half of
        // the last one.
        int sky0, sky1, sky4095, block0, block4095;
    };
    const auto bytes = [](std::size_t count, int value) {
        return std::vector<std::int8_t>(count, static_cast<std::int8_t>(value));
    };
    // 0xF0 gives even cells 0 and odd cells 15, so equal bytes are not enough to be uniform. One
    // byte of 0xFF lights two cells and leaves 4094 dark. In the last case 0x3F darkens only cell
    // 4095, to 3, so a check that stopped early would miss it.
    const Case cases[] = {
        {"open sky", bytes(2048, 0xFF), {}, true, 15, 15, 15, 0, 0},
        {"sky and a glow", bytes(2048, 0xFF), bytes(2048, 0x77), true, 15, 15, 15, 7, 7},
        {"alternating nibbles", bytes(2048, 0xF0), {}, false, 0, 15, 15, 0, 0},
        {"short array padded with darkness", bytes(1, 0xFF), {}, false, 15, 15, 0, 0, 0},
        {"one darker cell", [&] { auto sky = bytes(2048, 0xFF); sky[2047] = 0x3F; return sky; }(), {}, false,
         15, 15, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NbtMember> members = {{"Y", nbtByte(1)},
                                          {"block_states", nbtCompound({{"palette", paletteList({"minecraft:air"})}})},
                                          {"SkyLight", nbtByteArray(c.sky)}};
        if (!c.block.empty()) members.push_back({"BlockLight", nbtByteArray(c.block)});
        const Chunk chunk = decode(nbtCompound({{"DataVersion", nbtInt(3955)},
                                                {"sections", sectionList({nbtCompound(std::move(members))})}}));
        // Stops the test if the section is absent, since at(1) would throw.
        ASSERT_EQ(chunk.sections().count(1), 1u);
        EXPECT_EQ(chunk.sections().at(1).uniform(), c.staysUniform);
        EXPECT_EQ(chunk.getBlock(0, 16, 0).skyLight(), c.sky0);
        EXPECT_EQ(chunk.getBlock(1, 16, 0).skyLight(), c.sky1);
        EXPECT_EQ(chunk.getBlock(15, 31, 15).skyLight(), c.sky4095);
        EXPECT_EQ(chunk.getBlock(0, 16, 0).blockLight(), c.block0);
        EXPECT_EQ(chunk.getBlock(15, 31, 15).blockLight(), c.block4095);
        EXPECT_EQ(nameAt(chunk, 15, 31, 15), "minecraft:air");
    }
}

TEST(ChunkFormats, NestedDataNobodyReadsEndsNoSection) {
    // The nested data carries tags that mean something elsewhere. Taking its "Y" would move the
    // section to height 144, and taking its "Name" would change the palette.
    const NbtNode extra = nbtCompound({{"Y", nbtByte(9)}, {"Name", nbtString("not:a_block")},
                                       {"inner", nbtCompound({{"WORLD_SURFACE", nbtLongArray({-1})}})}});
    std::vector<NbtNode> entries;
    // The nested compound precedes the real name, so its end must not be taken for the end of the
    // palette entry.
    for (const char* name : {"a:first", "a:second"})
        entries.push_back(nbtCompound({{"extra", extra}, {"Name", nbtString(name)}}));
    const auto palette = nbtList(TagType::Compound, entries);
    // All cells use index 1. One palette entry too many or too few before "a:second" would give
    // another name.
    const auto states = nbtLongArray(pack(std::vector<std::uint16_t>(4096, 1), 4, false));
    const auto heightmaps = nbtCompound({{"extra", extra}, {"WORLD_SURFACE", nbtLongArray(pack(std::vector<std::uint16_t>(256, 100), 9, false))}});
    const std::vector<std::int8_t> blocks(4096, 3);

    // "Blocks" follows the nested compound, so a section closed too early would lose its blocks.
    // The two records below place it before the palette and the indices in the same way.
    const Chunk v3 = decode(nbtCompound({{"Level", nbtCompound({{"Sections", sectionList({
        nbtCompound({{"Y", nbtByte(1)}, {"extra", extra}, {"Blocks", nbtByteArray(blocks)}})})}})}}));
    EXPECT_EQ(v3.ids()[v3.getBlock(0, 16, 0).block()], 3);
    const Chunk v16 = decode(levelChunk(2578, {{"Heightmaps", heightmaps}, {"Sections", sectionList({
        nbtCompound({{"Y", nbtByte(1)}, {"extra", extra}, {"Palette", palette}, {"BlockStates", states}})})}}));
    EXPECT_EQ(nameAt(v16, 0, 16, 0), "a:second");
    EXPECT_EQ(v16.getHeight(0, 0), 100);
    const Chunk v18 = decode(nbtCompound({{"DataVersion", nbtInt(3955)}, {"yPos", nbtInt(0)}, {"Heightmaps", heightmaps},
        {"sections", sectionList({nbtCompound({{"Y", nbtByte(1)}, {"extra", extra},
            {"block_states", nbtCompound({{"extra", extra}, {"palette", palette}, {"data", states}})}})})}}));
    EXPECT_EQ(nameAt(v18, 0, 16, 0), "a:second");
    // With yPos 0 the lowest height is 0, so the stored 100 stays as it is.
    EXPECT_EQ(v18.getHeight(0, 0), 100);
}

TEST(ChunkFormats, ChunksDecodedWithOnePoolKeepTheirSectionsWhileHeld) {
    for (std::int32_t version : {1631, 2578, 3955}) {
        SCOPED_TRACE(version);
        const auto first = encodeNbt(seededChunk(version, 0));
        const auto second = encodeNbt(seededChunk(version, 3));
        // The expected names come from decoding without a pool, so the pool cannot spoil both
        // sides of the comparison.
        const std::vector<std::string> firstNames = namesOfCells(decode(seededChunk(version, 0)));
        const std::vector<std::string> secondNames = namesOfCells(decode(seededChunk(version, 3)));
        // If the two chunks were alike, a section overwritten by the second decode would go
        // unnoticed.
        ASSERT_NE(firstNames, secondNames);

        // Declared before the chunks that use it, so it is destroyed after them.
        chunk::PackedCellsPool pool;
        std::string error;
        // On the heap, so that this chunk can be dropped halfway while the pool and the second
        // chunk live on.
        auto held = std::make_unique<Chunk>();
        ASSERT_TRUE(anvil::decodeChunk(first, *held, error, true, &pool)) << error;
        const std::size_t sectionsOfOneChunk = pool.size();
        Chunk next;
        ASSERT_TRUE(anvil::decodeChunk(second, next, error, true, &pool)) << error;
        // The first chunk is compared again after the second decode: sections still held must not
        // be handed out a second time.
        EXPECT_EQ(namesOfCells(*held), firstNames);
        EXPECT_EQ(namesOfCells(next), secondNames);

        // Sections the dropped chunk held are filled again for the next one.
        held.reset();
        Chunk again;
        ASSERT_TRUE(anvil::decodeChunk(first, again, error, true, &pool)) << error;
        EXPECT_EQ(namesOfCells(again), firstNames);
        // Three chunks were decoded, but no more than two were alive at once. The pool holds the
        // sections of two because the third took over those of the dropped one.
        EXPECT_EQ(pool.size(), 2 * sectionsOfOneChunk);
    }
}

TEST(ChunkFormats, DamagedRecordsFail) {
    auto bytes = encodeNbt(levelChunk(1631, {{"Sections", sectionList({namedSection(0, {"a:b"}, {1, 2, 3})})}}));
    // The last 20 bytes are three compound ends and 17 of the 24 bytes of the block states, so the
    // record breaks off inside that array.
    bytes.resize(bytes.size() - 20);
    Chunk chunk;
    std::string error;
    EXPECT_FALSE(anvil::decodeChunk(bytes, chunk, error));
    // The parser's own message reaches the caller unchanged.
    EXPECT_EQ(error, "Reached end of stream");
    // Empty input is a failure as well, not an empty chunk.
    EXPECT_FALSE(anvil::decodeChunk(std::vector<std::uint8_t>{}, chunk, error));
}
