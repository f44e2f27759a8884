/*
 * Encodes sub-chunk records with helper functions, decodes them onto a chunk and looks at the
 * block names, cells and errors that result. Palette records turn the values of each layer into
 * indexes of one name list shared by the whole chunk, while numeric records fill a list of ids
 * instead. The tests go from sound records of each layout through odd but accepted ones to broken
 * ones, and end with the optional table of variant names and the optional store of known palette
 * names.
 */
#include "bedrock/SubChunkDecoder.h"

#include "support/SubChunkRecords.h"

#include <gtest/gtest.h>

#include <numeric>

using bedrock::BlockVariants;
using bedrock::NameDictionary;
using bedrock::SubChunkDecoder;

namespace {

const BlockEntry stone{"minecraft:stone", {}};
const BlockEntry dirt{"minecraft:dirt", {}};
const BlockEntry water{"minecraft:water", {}};
const BlockEntry air{"minecraft:air", {}};

// The name of the block at local (x, y, z) of section y, or "<none>".
std::string nameAt(const Chunk& chunk, int x, int y, int z) {
    // Here y is a height in the chunk, not within a section: section 2 begins at 32 and section -4
    // at -64.
    const std::uint16_t index = chunk.getBlock(x, y, z).block();
    return index < chunk.names().size() ? chunk.names()[index] : "<none>";
}

// Keeps the chunk and its dictionary across calls while each call makes a new decoder. Calling
// decode twice on one object therefore acts like two records of the same chunk; use a new object
// where records must not affect each other.
struct Decoded {
    Chunk chunk;
    NameDictionary dictionary;
    std::string error;

    bool decode(std::int8_t keyIndex, const Bytes& value, const BlockVariants* variants = nullptr) {
        SubChunkDecoder decoder(chunk, dictionary, variants);
        bool decoded = decoder.decode(keyIndex, value);
        // The decoder ends with this call, so its message is copied out for the assertions.
        error = decoder.error;
        return decoded;
    }
};

// Block i of a section, by its local position (x-major order).
int blockIndex(int x, int y, int z) { return x * 256 + z * 16 + y; }

// A palette of `count` distinct names and values that use all of them, in a pattern that
// sets the top bit of every value's width somewhere.
std::vector<BlockEntry> namedPalette(std::size_t count) {
    std::vector<BlockEntry> palette;
    for (std::size_t i = 0; i < count; ++i) palette.push_back({"test:block" + std::to_string(i), {}});
    return palette;
}

std::vector<std::uint16_t> cyclingValues(std::size_t paletteSize) {
    std::vector<std::uint16_t> values(4096);
    // The i / 13 term matters: a column has 16 blocks, so for palettes of 2, 4, 8 or 16 names i *
    // 7 alone would repeat the same column everywhere, and swapped x and z would go unseen. For 16
    // names, block 14 gets (98 + 1) % 16 = 3.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint16_t>((i * 7 + i / 13) % paletteSize);
    return values;
}

} // namespace

struct WidthCase {
    unsigned bits;
    std::size_t paletteSize;
};

class LayerWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(LayerWidths, EveryBlockTakesItsPaletteName) {
    const auto [bits, paletteSize] = GetParam();
    const auto palette = namedPalette(paletteSize);
    const auto values = cyclingValues(paletteSize);
    // Puts the same layer into three record layouts, which must all decode alike. The version 9
    // record carries index 2 itself, matching the index passed to decode.
    for (const Bytes& record : {subChunkV1(paletteLayer(bits, values, palette)),
                                subChunkV8({paletteLayer(bits, values, palette)}),
                                subChunkV9(2, {paletteLayer(bits, values, palette)})}) {
        // A fresh chunk for each record, since a section that is already there would be kept and
        // the new record not tested.
        Decoded decoded;
        ASSERT_TRUE(decoded.decode(2, record)) << decoded.error;
        ASSERT_EQ(decoded.chunk.sections().size(), 1u);
        EXPECT_EQ(decoded.chunk.paletteKind(), PaletteKind::BlockNames);
        // XZY is the order blockIndex computes, with y running fastest.
        EXPECT_EQ(decoded.chunk.sections().at(2).order, SectionOrder::XZY);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                for (int z = 0; z < 16; ++z)
                    ASSERT_EQ(nameAt(decoded.chunk, x, 32 + y, z), palette[values[blockIndex(x, y, z)]].name)
                        << "version " << int(record[0]) << " at " << x << " " << y << " " << z;
    }
}

// 5, 6, 7 and 3 bits leave the top bits of each word unused; 16 puts block 1 in the upper
// half of word 0; 32 takes whole words.
INSTANTIATE_TEST_SUITE_P(Bits, LayerWidths,
                         ::testing::Values(WidthCase{1, 2}, WidthCase{2, 4}, WidthCase{3, 8}, WidthCase{4, 16},
                                           WidthCase{5, 32}, WidthCase{6, 64}, WidthCase{7, 100}, WidthCase{8, 256},
                                           WidthCase{16, 300}, WidthCase{32, 300}));

TEST(SubChunkDecoder, Version9TakesItsOwnIndexByte) {
    Decoded decoded;
    // The key says 3 and the record says -4. The record's byte wins, so the blocks start at height
    // -64 and not at 48.
    ASSERT_TRUE(decoded.decode(3, subChunkV9(-4, {uniformLayer(1, stone)})));
    ASSERT_EQ(decoded.chunk.sections().size(), 1u);
    EXPECT_TRUE(decoded.chunk.sections().contains(-4));
    EXPECT_EQ(nameAt(decoded.chunk, 5, -64, 5), "minecraft:stone");
}

TEST(SubChunkDecoder, SecondLayerAddsNamesButNotBlocks) {
    Decoded decoded;
    std::vector<std::uint16_t> waterlogged(4096, 0);
    waterlogged[blockIndex(1, 2, 3)] = 1;
    // Value 1 means stone in the first layer and water in the second. The block at (1, 2, 3) has
    // both and must stay stone, while water still joins the chunk's names.
    ASSERT_TRUE(decoded.decode(0, subChunkV8({paletteLayer(4, std::vector<std::uint16_t>(4096, 1), {air, stone}),
                                              paletteLayer(4, waterlogged, {air, water})})));
    EXPECT_EQ(decoded.chunk.names(), (std::vector<std::string>{"minecraft:air", "minecraft:stone", "minecraft:water"}));
    EXPECT_EQ(nameAt(decoded.chunk, 1, 2, 3), "minecraft:stone");
}

TEST(SubChunkDecoder, UniformLayerOfZeroBitsHoldsOneCompound) {
    Decoded decoded;
    std::vector<std::uint16_t> values(4096, 0);
    values[blockIndex(0, 15, 0)] = 1;
    // A layer of zero bits has no words and no palette count, just its one compound. The layer
    // after it proves that the decoder moved on by the right number of bytes, since air and water
    // could not be read otherwise.
    ASSERT_TRUE(decoded.decode(0, subChunkV9(0, {uniformLayer(0, stone), paletteLayer(1, values, {air, water})})))
        << decoded.error;
    EXPECT_EQ(nameAt(decoded.chunk, 0, 0, 0), "minecraft:stone");
    EXPECT_EQ(nameAt(decoded.chunk, 15, 15, 15), "minecraft:stone");
    EXPECT_EQ(decoded.chunk.names(), (std::vector<std::string>{"minecraft:stone", "minecraft:air", "minecraft:water"}));
}

TEST(SubChunkDecoder, RecordsOfOneChunkShareItsPalette) {
    Decoded decoded;
    ASSERT_TRUE(decoded.decode(0, subChunkV8({paletteLayer(1, cyclingValues(2), {stone, dirt})})));
    // Dirt is value 0 in this record but already has index 1 in the chunk, so values must be
    // translated by name. Three names in the end, not four, show that it was found again.
    ASSERT_TRUE(decoded.decode(1, subChunkV8({paletteLayer(1, cyclingValues(2), {dirt, water})})));
    EXPECT_EQ(decoded.chunk.names(), (std::vector<std::string>{"minecraft:stone", "minecraft:dirt", "minecraft:water"}));
    EXPECT_EQ(decoded.chunk.sections().size(), 2u);

    // Names met again are found whether the chunk has few names (searched) or many
    // (indexed), and across the change from one to the other.
    const auto palette = namedPalette(120);
    Decoded large;
    // The three parts bring the chunk to 120 names. The last turn repeats the first part for
    // section 0, so its 40 names must all be found again and none added.
    for (std::size_t first : {0, 40, 80, 0}) {
        const std::vector<BlockEntry> part(palette.begin() + first, palette.begin() + first + 40);
        ASSERT_TRUE(large.decode(static_cast<std::int8_t>(first / 40), subChunkV8({paletteLayer(6, cyclingValues(40), part)})));
    }
    ASSERT_EQ(large.chunk.names().size(), 120u);
    for (std::size_t i = 0; i < 120; ++i) EXPECT_EQ(large.chunk.names()[i], palette[i].name);
    // Block (0, 0, 1) is number 16, whose value is (112 + 1) % 40 = 33, so the name is
    // test:block33.
    EXPECT_EQ(nameAt(large.chunk, 0, 0, 1), palette[cyclingValues(40)[blockIndex(0, 0, 1)]].name);
}

TEST(SubChunkDecoder, LaterRecordForTheSameSubChunkKeepsTheFirst) {
    Decoded decoded;
    ASSERT_TRUE(decoded.decode(0, subChunkV8({uniformLayer(1, stone)})));
    // The second record is accepted but changes no block, so a caller who wants the newest version
    // of a record must pass it first.
    ASSERT_TRUE(decoded.decode(0, subChunkV8({uniformLayer(1, dirt)})));
    EXPECT_EQ(nameAt(decoded.chunk, 3, 3, 3), "minecraft:stone");
}

TEST(SubChunkDecoder, NumericFormatPacksIdAndDataNibble) {
    std::vector<std::uint8_t> ids(4096, 1);
    std::vector<std::uint8_t> data(2048, 0);
    ids[4095] = 35;
    data[2047] = 0xE0;  // block 4095: high nibble, 14 (red wool); block 4094: low nibble 0
    // Versions 0, 2 and 7 share the numeric layout.
    for (std::uint8_t version : {0, 2, 7}) {
        Decoded decoded;
        ASSERT_TRUE(decoded.decode(5, numericSubChunk(version, ids, data)));
        EXPECT_EQ(decoded.chunk.paletteKind(), PaletteKind::NumericIds);
        // The id takes the low twelve bits and the data the top four: 35 | 14 << 12 is 57379.
        // Entries stand in order of first use, so id 1 gets index 0.
        EXPECT_EQ(decoded.chunk.ids(), (std::vector<std::uint16_t>{1, 35 | (14 << 12)}));
        EXPECT_EQ(decoded.chunk.getBlock(0, 80, 0).block(), 0);
        // Section 5 starts at height 80, so its last block, number 4095, is at height 95.
        EXPECT_EQ(decoded.chunk.getBlock(15, 95, 15).block(), 1);
        EXPECT_EQ(decoded.chunk.getBlock(15, 94, 15).block(), 0);
    }
}

TEST(SubChunkDecoder, UniformSectionsKeepOneCell) {
    Decoded decoded;
    // One section comes from a four-bit palette layer and one from numeric ids; both hold a single
    // block throughout and must be stored as uniform.
    ASSERT_TRUE(decoded.decode(0, subChunkV8({uniformLayer(4, stone)})));
    ASSERT_TRUE(decoded.decode(1, numericSubChunk(0, std::vector<std::uint8_t>(4096, 1), {})));
    for (const auto& [y, section] : decoded.chunk.sections()) EXPECT_TRUE(section.uniform()) << int(y);
}

TEST(SubChunkDecoder, LaterFormatVersionsAddNothing) {
    Decoded decoded;
    // Version 10 counts as a success without sections, so such a record does not make its chunk
    // fail.
    EXPECT_TRUE(decoded.decode(0, Bytes{10, 1, 0, 0}));
    EXPECT_TRUE(decoded.chunk.sections().empty());
}

TEST(SubChunkDecoder, ValuesBeyondTheLayerPaletteNameNoBlock) {
    // Both values fit the width of their layer but point past its palette of one name: 3 is the
    // largest value of two bits, and 40000 needs sixteen.
    for (auto [bits, beyond] : {std::pair{2u, 3}, std::pair{16u, 40000}}) {
        Decoded decoded;
        std::vector<std::uint16_t> values(4096, 0);
        values[blockIndex(4, 4, 4)] = static_cast<std::uint16_t>(beyond);
        ASSERT_TRUE(decoded.decode(0, subChunkV8({paletteLayer(bits, values, {stone})})));
        EXPECT_EQ(nameAt(decoded.chunk, 4, 4, 4), "<none>") << bits;
        // The neighbour above shows that a bad value spoils its own cell and not the rest of the
        // section.
        EXPECT_EQ(nameAt(decoded.chunk, 4, 5, 4), "minecraft:stone") << bits;
    }
    std::vector<std::uint16_t> values(4096, 0);
    values[blockIndex(4, 4, 4)] = 3;

    Decoded empty;
    // With an empty palette even value 0 has no name, yet the record is still accepted.
    ASSERT_TRUE(empty.decode(0, subChunkV8({paletteLayer(2, values, {})})));
    EXPECT_EQ(nameAt(empty.chunk, 0, 0, 0), "<none>");
}

struct BrokenRecord {
    const char* what;
    Bytes value;
};

class BrokenRecords : public ::testing::TestWithParam<BrokenRecord> {};

TEST_P(BrokenRecords, AreRefusedWithAReason) {
    Decoded decoded;
    EXPECT_FALSE(decoded.decode(0, GetParam().value));
    EXPECT_FALSE(decoded.error.empty());
    // A refused record may leave sections behind. Their cells must still be usable: each holds the
    // index of an existing name or noPaletteEntry, so later lookups stay within the list.
    for (const auto& [y, section] : decoded.chunk.sections())
        for (std::size_t i = 0; i < ChunkSection::cellCount; ++i)
            ASSERT_TRUE(section.cell(i).block() < decoded.chunk.names().size() ||
                        section.cell(i).block() == Chunk::noPaletteEntry);
}

Bytes cut(Bytes bytes, std::size_t keep) {
    // The min keeps resize from growing a short record, which would fill it up with zeros instead
    // of cutting it.
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

Bytes withPaletteCount(std::uint32_t count) {
    Bytes record = subChunkV8({paletteLayer(1, {}, {stone})});
    // Three bytes come first: version, layer count and layer header. Then 4096 blocks of one bit
    // fill 128 words of four bytes, so the palette count starts at byte 515.
    const std::size_t countAt = 3 + 128 * 4;
    for (int i = 0; i < 4; ++i) record[countAt + i] = static_cast<std::uint8_t>(count >> (8 * i));
    return record;
}

// The cut points follow from the layouts. A numeric record has 1 + 4096 + 2048 = 6145 bytes, so
// 6144 is one short. For one-bit layers, 3 + 512 + 2 stops halfway through the palette count, and
// 3 + 512 + 4 + 10 stops ten bytes into the first compound. A layer header holds the bits shifted
// left by one, with the lowest bit marking runtime ids.
INSTANTIATE_TEST_SUITE_P(
    SubChunkDecoder, BrokenRecords,
    ::testing::Values(BrokenRecord{"empty", {}},
                      BrokenRecord{"numeric record one byte short", cut(numericSubChunk(0, {}, {}), 6144)},
                      BrokenRecord{"version 8 without its layer count", {8}},
                      BrokenRecord{"version 9 without its index byte", {9, 1}},
                      BrokenRecord{"layer count beyond the layers", subChunkV8({uniformLayer(1, stone), {}})},
                      BrokenRecord{"words past the end", cut(subChunkV8({paletteLayer(4, {}, {stone})}), 1000)},
                      BrokenRecord{"palette count missing", cut(subChunkV8({paletteLayer(1, {}, {stone})}), 3 + 512 + 2)},
                      BrokenRecord{"more than 32 bits per block", Bytes{8, 1, 33 << 1, 0, 0, 0, 0}},
                      BrokenRecord{"runtime ids", Bytes{8, 1, (4 << 1) | 1, 0, 0}},
                      BrokenRecord{"palette count beyond the record", withPaletteCount(0xFFFFFFFF)},
                      BrokenRecord{"palette entry cut short", cut(subChunkV8({paletteLayer(1, {}, {stone})}), 3 + 512 + 4 + 10)},
                      BrokenRecord{"uniform layer without its compound", Bytes{8, 1, 0}}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest allows letters, digits and underscores in these names, and they must differ
        // from one another after the replacement. The cast is needed because isalnum is undefined
        // for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(SubChunkDecoder, OldFamilyNamesTakeTheirVariantsName) {
    BlockVariants variants;
    variants.add("minecraft:wool", "color", "red", "minecraft:red_wool");
    const BlockEntry redWool{"minecraft:wool", {{"color", "red"}}};
    const BlockEntry pinkWool{"minecraft:wool", {{"color", "pink"}}};

    Decoded decoded;
    ASSERT_TRUE(decoded.decode(0, subChunkV8({paletteLayer(2, cyclingValues(3), {redWool, pinkWool, stone})}), &variants));
    // Red has an entry and takes the new name; pink has none and keeps the family name.
    EXPECT_EQ(decoded.chunk.names(),
              (std::vector<std::string>{"minecraft:red_wool", "minecraft:wool", "minecraft:stone"}));

    Decoded plain;
    // Without a table the same red wool keeps its old name, as its state is not looked at.
    ASSERT_TRUE(plain.decode(0, subChunkV8({paletteLayer(1, {}, {redWool})})));
    EXPECT_EQ(plain.chunk.names(), (std::vector<std::string>{"minecraft:wool"}));
}

// Names kept from earlier records give each record exactly what parsing gives: the same
// chunk names, cells and errors, for variant names too, and for a compound whose bytes
// were cut after it was once read whole.
TEST(SubChunkDecoder, KnownPaletteNamesDecodeAsParsingDoes) {
    BlockVariants variants;
    variants.add("minecraft:wool", "color", "red", "minecraft:red_wool");
    const BlockEntry redWool{"minecraft:wool", {{"color", "red"}}};
    const BlockEntry pinkWool{"minecraft:wool", {{"color", "pink"}}};
    // The records share compounds in different positions and palette sizes, so a remembered name
    // must be tied to the compound's bytes and not to its place in a palette. The cut record must
    // fail in both ways of decoding.
    const std::vector<Bytes> records = {
        subChunkV8({paletteLayer(2, cyclingValues(3), {redWool, pinkWool, stone})}),
        subChunkV8({paletteLayer(2, cyclingValues(4), {stone, water, redWool, dirt})}),
        subChunkV8({uniformLayer(1, pinkWool), paletteLayer(1, {}, {water})}),
        cut(subChunkV8({paletteLayer(1, cyclingValues(2), {stone, redWool})}), 3 + 512 + 4 + 30)};
    // Lives outside both loops: the first pass fills it, and the second decodes with the names
    // already known.
    bedrock::PaletteNames known;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t r = 0; r < records.size(); ++r) {
            // Both chunks and dictionaries are new for each record, so known is all that carries
            // over from earlier ones.
            Decoded parsed, remembered;
            const bool parsedOk = parsed.decode(static_cast<std::int8_t>(r), records[r], &variants);
            SubChunkDecoder decoder(remembered.chunk, remembered.dictionary, &variants, &known);
            EXPECT_EQ(decoder.decode(static_cast<std::int8_t>(r), records[r]), parsedOk) << pass << r;
            EXPECT_EQ(decoder.error, parsed.error) << pass << r;
            EXPECT_EQ(remembered.chunk.names(), parsed.chunk.names()) << pass << r;
            for (int x : {0, 7, 15})
                EXPECT_EQ(nameAt(remembered.chunk, x, r * 16 + 3, 9), nameAt(parsed.chunk, x, r * 16 + 3, 9));
        }
    }
}
