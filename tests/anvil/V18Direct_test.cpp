// Reading a record of the current layout straight from its bytes must give the chunk the
// parser's walk gives, with light and without, and must decline every record the walk
// might read otherwise.

#include "anvil/formats/FormatVisitor.h"
#include "anvil/formats/V18.h"
#include "nbt/Parser.h"
#include "support/NbtBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using NBT::TagType;

namespace {

// Packs 4096 palette indices of 4 bits, 16 to a word, into 256 words. The palette may have at most
// 16 entries, or an index would spill into the next one. For i = 300 and 3 entries the index is
// (2100 + 1) % 3 = 1, placed in word 18 at bit 48. The i / 300 term shifts the pattern along the
// section, so that it does not simply repeat.
std::vector<std::int64_t> packed4(std::size_t paletteSize) {
    std::vector<std::int64_t> words(256, 0);
    for (std::size_t i = 0; i < 4096; ++i)
        words[i / 16] |= static_cast<std::int64_t>((i * 7 + i / 300) % paletteSize) << (i % 16 * 4);
    return words;
}

NbtNode entry(const std::string& name) { return nbtCompound({{"Name", nbtString(name)}}); }

// Without data the member is left out altogether instead of being written as an empty array, which
// is how a section filled with one block is stored.
NbtNode blockStates(std::vector<NbtNode> palette, std::vector<std::int64_t> data = {}) {
    std::vector<NbtMember> members{{"palette", nbtList(TagType::Compound, std::move(palette))}};
    if (!data.empty()) members.push_back({"data", nbtLongArray(std::move(data))});
    return nbtCompound(std::move(members));
}

// Its members are called "palette" and "data" just like those of the block states, so a reader
// that matched names without minding the enclosing compound would take the wrong ones.
NbtNode biomes() {
    return nbtCompound({{"palette", nbtList(TagType::String, {nbtString("minecraft:plains"), nbtString("minecraft:ocean")})},
                        {"data", nbtLongArray({0x1234, -1})}});
}

// The three maps hold different values, so the two ways of reading disagree if one of them takes
// another map than the other does.
NbtNode heightmaps() {
    std::vector<std::int64_t> surface(37, 0);
    // Heights take 9 bits, seven to a word, and none crosses into the next word, so 256 columns
    // need 37 words. Column 8 has height 78 and sits in word 1 at bit 9.
    for (std::size_t i = 0; i < 256; ++i) surface[i / 7] |= static_cast<std::int64_t>(70 + i % 50) << (i % 7 * 9);
    return nbtCompound({{"MOTION_BLOCKING", nbtLongArray(std::vector<std::int64_t>(37, -1))},
                        {"WORLD_SURFACE", nbtLongArray(surface)},
                        {"OCEAN_FLOOR", nbtLongArray({1, 2})}});
}

// What a server saves, in an order of its own, with everything the reader steps over.
NbtNode serverChunk() {
    // The multiplied index, cut to a byte, makes the nibbles vary from cell to cell, so light read
    // from a wrong offset or with its nibbles swapped shows up in the comparison.
    std::vector<std::int8_t> light(2048);
    for (std::size_t i = 0; i < light.size(); ++i) light[i] = static_cast<std::int8_t>(i * 37);
    // A "Name" inside "Properties" comes before the entry's own, and taking it would turn the
    // stone into "not:a_block".
    NbtNode stone = nbtCompound({{"Properties", nbtCompound({{"Name", nbtString("not:a_block")}})},
                                 {"Name", nbtString("minecraft:stone")}});
    NbtNode water = nbtCompound({{"Name", nbtString("minecraft:water")}, {"Properties", nbtCompound({{"level", nbtString("0")}})}});
    std::vector<NbtNode> sections{
        nbtCompound({{"Y", nbtByte(-4)}, {"block_states", blockStates({entry("minecraft:deepslate")})}, {"biomes", biomes()},
                     {"SkyLight", nbtByteArray(light)}}),
        nbtCompound({{"biomes", biomes()}, {"BlockLight", nbtByteArray(light)}, {"Y", nbtByte(-3)},
                     {"block_states", blockStates({stone, entry("minecraft:dirt"), water}, packed4(3))}}),
        // No "Y": it repeats the previous section's index, which is kept.
        nbtCompound({{"block_states", blockStates({entry("minecraft:air")})}}),
        // An entry without a name shifts the ones after it; a name met twice is one entry.
        nbtCompound({{"Y", nbtByte(5)}, {"block_states", blockStates({entry("minecraft:dirt"), nbtCompound({}),
                                                                      entry("minecraft:sand"), entry("minecraft:dirt")},
                                                                     packed4(4))}}),
        nbtCompound({{"Y", nbtByte(6)}, {"biomes", biomes()}}),  // no block states: not added
    };
    // Block entities carry nested lists and an "x" of their own, which must be passed over without
    // disturbing what is read for the chunk.
    NbtNode chest = nbtCompound({{"id", nbtString("minecraft:chest")}, {"x", nbtInt(3)},
                                 {"Items", nbtList(TagType::Compound, {nbtCompound({{"Slot", nbtByte(0)}})})}});
    // DataVersion comes last, so the sections are met before the version is known, and yPos also
    // follows them.
    return nbtCompound({
        {"Status", nbtString("minecraft:full")},
        {"sections", nbtList(TagType::Compound, sections)},
        {"xPos", nbtInt(-3)},
        {"block_entities", nbtList(TagType::Compound, {chest, chest})},
        {"Heightmaps", heightmaps()},
        {"PostProcessing", nbtList(TagType::List, {nbtList(TagType::Short, {nbtShort(1)}), nbtList(TagType::End, {})})},
        {"structures", nbtCompound({{"References", nbtCompound({})}, {"starts", nbtCompound({})}})},
        {"zPos", nbtInt(9)},
        {"yPos", nbtInt(-4)},
        {"InhabitedTime", nbtLong(12345)},
        {"DataVersion", nbtInt(4189)},
    });
}

// The chunk as the parser's walk reads it with V18.
Chunk walked(const std::vector<std::uint8_t>& record, bool light) {
    Chunk chunk;
    anvil::V18 visitor(chunk);
    // Has to come before the parse, since the choice governs what the visitor takes in as the tags
    // go by.
    if (!light) visitor.skipLight();
    NBT::Parser parser;
    // An expectation, not an assertion, since the function must return a chunk. A record that the
    // walk cannot read still fails the calling test here.
    EXPECT_GT(parser.parse(record, visitor, NBT::Endian::Big), 0) << parser.error;
    return chunk;
}

// Compares what both readers fill in. The data version is not among it; the test below checks that
// on the result of decodeChunk. A failed ASSERT leaves this function alone, and the caller carries
// on with its next case.
void expectSameChunk(const Chunk& direct, const Chunk& walk) {
    EXPECT_EQ(direct.names(), walk.names());
    EXPECT_EQ(direct.heightMap(), walk.heightMap());
    EXPECT_EQ(direct.x(), walk.x());
    EXPECT_EQ(direct.z(), walk.z());
    EXPECT_EQ(direct.yPos(), walk.yPos());
    EXPECT_EQ(direct.minY(), walk.minY());
    EXPECT_EQ(direct.maxY(), walk.maxY());
    EXPECT_EQ(direct.paletteKind(), walk.paletteKind());
    // With equal sizes, finding each of the walk's sections in the other chunk is enough to show
    // that neither has an extra one.
    ASSERT_EQ(direct.sections().size(), walk.sections().size());
    for (const auto& [y, section] : walk.sections()) {
        ASSERT_TRUE(direct.sections().contains(y)) << int(y);
        const ChunkSection& read = direct.sections().at(y);
        EXPECT_EQ(read.uniform(), section.uniform()) << int(y);
        // Whole cell words are compared, not just block indices. The indices mean the same blocks
        // on both sides because the name lists were compared, order included, above.
        for (std::size_t i = 0; i < ChunkSection::cellCount; ++i)
            ASSERT_EQ(read.cell(i).word, section.cell(i).word) << "section " << int(y) << ", cell " << i;
    }
}

// The version is the one decodeChunk must report, and it repeats the DataVersion inside the
// record.
struct ReadCase {
    const char* what;
    std::int32_t version;
    NbtNode record;
};

// Reads each record three ways, by readDirect, by the parser's walk and by decodeChunk, with light
// and without, and expects the same chunk from all three.
TEST(V18Direct, GivesTheChunkTheWalkGives) {
    const std::vector<ReadCase> cases = {
        {"a server's chunk", 4189, serverChunk()},
        {"no yPos, no height maps, \"Sections\"", 2860,
         nbtCompound({{"DataVersion", nbtInt(2860)},
                      {"Sections", nbtList(TagType::Compound, {nbtCompound({{"Y", nbtByte(0)}, {"block_states",
                                                                   blockStates({entry("a:b"), entry("a:c")}, packed4(2))}})})}})},
        {"empty lists", 3000, nbtCompound({{"sections", nbtList(TagType::End, {})}, {"DataVersion", nbtInt(3000)},
                                     {"Heightmaps", nbtCompound({})}})},
        {"an empty palette", 3000, nbtCompound({{"DataVersion", nbtInt(3000)},
                                          {"sections", nbtList(TagType::Compound, {nbtCompound({{"Y", nbtByte(1)},
                                              {"block_states", nbtCompound({{"palette", nbtList(TagType::End, {})}})}})})}})},
    };
    for (const auto& [what, version, root] : cases)
        for (bool light : {false, true}) {
            SCOPED_TRACE(std::string(what) + (light ? ", with light" : ", without light"));
            const auto record = encodeNbt(root);
            Chunk direct;
            anvil::V18 reader(direct);
            if (!light) reader.skipLight();
            // Asserted on its own because decodeChunk can fall back on the walk: its result would
            // look right even if the direct reader had declined the record.
            ASSERT_TRUE(reader.readDirect(record));
            expectSameChunk(direct, walked(record, light));
            Chunk decoded;
            std::string error;
            ASSERT_TRUE(anvil::decodeChunk(record, decoded, error, light)) << error;
            EXPECT_EQ(decoded.dataVersion(), version);
            expectSameChunk(decoded, direct);
        }
}

// The smallest record around one section. The default version is one the direct reader accepts, so
// a case built on it is declined for what its section holds.
NbtNode withSection(NbtNode section, std::int32_t version = 3955) {
    return nbtCompound({{"DataVersion", nbtInt(version)}, {"sections", nbtList(TagType::Compound, {std::move(section)})}});
}

// A section that is in order. The cases below use it where the oddity lies elsewhere: in the
// version, in the enclosing tags or in the cut.
NbtNode plainSection() {
    return nbtCompound({{"Y", nbtByte(2)}, {"block_states", blockStates({entry("a:b"), entry("a:c")}, packed4(2))}});
}

// Each is declined, and decodeChunk then reads it through the walk as before: without
// light arrays, leaving light out changes nothing.
TEST(V18Direct, DeclinesWhatTheWalkMightReadOtherwise) {
    std::vector<std::uint8_t> truncated = encodeNbt(withSection(plainSection()));
    // The record ends with three closing bytes, for the block states, the section and the root, so
    // taking off nine also cuts six bytes from the last word of the data array.
    truncated.resize(truncated.size() - 9);
    // Each record departs from the expected layout in one way. In the raw ones, 9 is the type of a
    // list, 10 that of its compound elements, and the four 0xFF bytes are a count of -1; 13 is one
    // past the last type that NBT defines.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"a 1.18 snapshot's \"Level\"", encodeNbt(nbtCompound({{"DataVersion", nbtInt(2840)},
                                                   {"Level", nbtCompound({{"Sections", nbtList(TagType::Compound, {plainSection()})}})}}))},
        {"an older version", encodeNbt(withSection(plainSection(), 2730))},
        {"no version", encodeNbt(nbtCompound({{"sections", nbtList(TagType::Compound, {plainSection()})}}))},
        {"\"V\"", encodeNbt(nbtCompound({{"V", nbtByte(1)}, {"DataVersion", nbtInt(3955)}}))},
        {"a long version", encodeNbt(nbtCompound({{"DataVersion", nbtLong(3955)}}))},
        {"a short xPos", encodeNbt(nbtCompound({{"DataVersion", nbtInt(3955)}, {"xPos", nbtShort(2)}}))},
        {"an int Y", encodeNbt(withSection(nbtCompound({{"Y", nbtInt(2)}, {"block_states", blockStates({entry("a:b")})}})))},
        {"a palette of strings", encodeNbt(withSection(nbtCompound({{"Y", nbtByte(2)}, {"block_states",
                                     nbtCompound({{"palette", nbtList(TagType::String, {nbtString("a:b")})}})}})))},
        {"a snapshot's section", encodeNbt(withSection(nbtCompound({{"Y", nbtByte(2)},
                                     {"Palette", nbtList(TagType::Compound, {entry("a:b")})}})))},
        {"a negative list count", encodeNbt(nbtCompound({{"DataVersion", nbtInt(3955)},
                                                         {"sections", nbtRaw(9, {10, 0xFF, 0xFF, 0xFF, 0xFF})}}))},
        {"int surface heights", encodeNbt(nbtCompound({{"DataVersion", nbtInt(3955)},
                                                       {"Heightmaps", nbtCompound({{"WORLD_SURFACE", nbtIntArray({1})}})}}))},
        {"an unknown type", encodeNbt(nbtCompound({{"DataVersion", nbtInt(3955)}, {"odd", nbtRaw(13, {})}}))},
        {"a cut record", truncated},
    };
    for (const auto& [what, record] : cases) {
        SCOPED_TRACE(what);
        Chunk direct;
        anvil::V18 reader(direct);
        reader.skipLight();
        EXPECT_FALSE(reader.readDirect(record));
        Chunk withoutLight, withLight;
        std::string errorWithout, errorWith;
        const bool decoded = anvil::decodeChunk(record, withoutLight, errorWithout, false);
        // Some of these records may not decode at all. That is accepted as long as both calls fail
        // alike, with the same error text; when they succeed, the chunks must be equal.
        EXPECT_EQ(decoded, anvil::decodeChunk(record, withLight, errorWith, true));
        EXPECT_EQ(errorWithout, errorWith);
        if (decoded) expectSameChunk(withoutLight, withLight);
    }
    // Light of an unexpected type is declined when light is read, and stepped over when not.
    const auto oddLight = encodeNbt(withSection(nbtCompound({{"Y", nbtByte(2)}, {"SkyLight", nbtIntArray({1})},
                                                             {"block_states", blockStates({entry("a:b")})}})));
    // Two readers, each with its own chunk, get the same record, so the setting for light is the
    // sole difference between them.
    Chunk lit, dark;
    anvil::V18 wantsLight(lit), leavesLight(dark);
    leavesLight.skipLight();
    EXPECT_FALSE(wantsLight.readDirect(oddLight));
    EXPECT_TRUE(leavesLight.readDirect(oddLight));
}

// Damaged copies of a server's chunk: whatever the reader does not decline, the walk
// reads to the same chunk.
TEST(V18Direct, WhatItReadsOfDamagedRecordsTheWalkReadsAlike) {
    const std::vector<std::uint8_t> original = encodeNbt(serverChunk());
    // The seed is fixed and the standard defines this generator's output, so a failing round,
    // named in the trace, can be repeated.
    std::mt19937 random(7);
    int read = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::uint8_t> record = original;
        // One to three changes are made on top of each other. The position is drawn from the
        // current size, which never reaches 0, because a cut keeps at least one byte.
        for (int change = 0; change < 1 + round % 3; ++change) {
            const std::size_t at = random() % record.size();
            switch (random() % 3) {
            case 0: record[at] = static_cast<std::uint8_t>(random()); break;
            case 1: record.resize(at + 1); break;
            // An inserted byte from 0 to 12 is a valid NBT type number, and it shifts everything
            // after it, so lengths and types are read from the wrong places.
            default: record.insert(record.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random() % 13));
            }
        }
        // Light alternates with the round while the number of changes follows round % 3, so all
        // six pairings come up.
        const bool light = round % 2 == 0;
        Chunk direct;
        anvil::V18 reader(direct);
        if (!light) reader.skipLight();
        if (!reader.readDirect(record)) continue;
        ++read;
        SCOPED_TRACE(round);
        expectSameChunk(direct, walked(record, light));
    }
    // Guards the test itself: if nearly every damaged record were declined, the loop would pass
    // having compared next to nothing.
    EXPECT_GT(read, 100) << "most damage lies in what the reader steps over";
}

}  // namespace
