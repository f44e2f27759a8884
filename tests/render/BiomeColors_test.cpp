// Biome colours: the shipped biome colour file against the game's tint table, the file's
// grammar, and the palettes ChunkTints gives each column of a chunk.

#include "render/BiomeColorTable.h"
#include "render/BlockColorTable.h"
#include "render/ChunkTints.h"

#include "support/RGBAPrinter.h"
#include "support/ShippedColors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Loads the shipped biome colours once and checks them against known tint values, then tests the
// loader on small written files and ChunkTints on a hand-built chunk. A block name leads to an
// untinted colour and a tint class, a biome name or number leads to a row of tints, and the class
// picks the tint in that row that multiplies the untinted colour. The shipped table is a
// function-local static, so its tests share one load, and a failed load is reported in the test
// that first asks for it.
const BiomeColorTable& shippedBiomes() {
    static const BiomeColorTable table = [] {
        BiomeColorTable loaded;
        EXPECT_TRUE(loaded.load(CARTOLUX_BIN_DIR "/biomecolor.conf")) << loaded.error;
        return loaded;
    }();
    return table;
}

// The tint row has no slot for None, so the index is the enum value minus one and the caller must
// pass a real class. An unknown biome fails the test here and yields a default colour, which
// avoids dereferencing null.
RGBA tintOf(const std::string& biome, TintClass tint) {
    const BiomeTint* tints = shippedBiomes().biomeOfName("minecraft:" + biome);
    EXPECT_NE(tints, nullptr) << biome;
    return tints ? (*tints)[static_cast<std::size_t>(tint) - 1] : RGBA{};
}

// Each cast keeps the low eight bits after the shift: 0x6A7039 gives 0x6A, 0x70, 0x39, that is
// 106, 112, 57. Alpha is fixed at 255.
constexpr RGBA rgb(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value), 255};
}

} // namespace

TEST(ShippedBiomeColors, EachTintClassHasTheGamesTints) {
    struct Case {
        const char* block;
        TintClass tint;
        const char* biome;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"minecraft:grass_block", TintClass::Grass, "swamp", 0x6A7039},
        {"minecraft:short_grass", TintClass::Grass, "badlands", 0x90814D},
        {"minecraft:grass_block", TintClass::Grass, "plains", 0x91BD59},
        {"minecraft:oak_leaves", TintClass::Foliage, "plains", 0x77AB2F},
        {"minecraft:vine", TintClass::Foliage, "swamp", 0x6A7039},
        {"minecraft:leaf_litter", TintClass::DryFoliage, "plains", 0xA37546},
        {"minecraft:water", TintClass::Water, "plains", 0x3F76E4},
        {"minecraft:water", TintClass::Water, "swamp", 0x617B64},
        {"minecraft:water", TintClass::Water, "warm_ocean", 0x43D5EE},
    };
    for (const Case& c : cases) {
        // The class is checked before the colour because tintOf takes the class from the case, so
        // a block filed under the wrong class would otherwise go unnoticed.
        EXPECT_EQ(shippedBiomes().blockOfName(c.block).tint, c.tint) << c.block;
        EXPECT_EQ(tintOf(c.biome, c.tint), rgb(c.expected)) << c.block << " in " << c.biome;
    }
    // Dark forest grass mixes the colour map's colour with 28340A: ((map & FEFEFE) + 28340A) / 2.
    const RGBA darkForest = tintOf("dark_forest", TintClass::Grass);
    // Only the order of the two greens is checked. Averaging with green 0x34 (52) lowers any green
    // above it: 192 would become (192 + 52) / 2 = 122.
    EXPECT_LT(darkForest.g, tintOf("forest", TintClass::Grass).g);
    // Blocks the game tints with a constant are no biome's.
    EXPECT_EQ(shippedBiomes().blockOfName("minecraft:spruce_leaves").tint, TintClass::None);
    EXPECT_EQ(shippedBiomes().blockOfName("minecraft:stone").tint, TintClass::None);
}

TEST(ShippedBiomeColors, UntintedTimesPlainsIsTheColourFilesColour) {
    const BiomeTint& plains = *shippedBiomes().biomeOfName("minecraft:plains");
    for (const char* name : {"minecraft:grass_block", "minecraft:oak_leaves", "minecraft:water", "minecraft:vine",
                             "minecraft:tall_grass", "minecraft:fern"}) {
        const TintedBlock block = shippedBiomes().blockOfName(name);
        // This must stop the test, because the next lines subtract one from the class to index the
        // tint row and None has no slot there.
        ASSERT_NE(block.tint, TintClass::None) << name;
        const RGBA file = colorOf(name);
        const RGBA drawn = tinted(block.untinted, plains[static_cast<std::size_t>(block.tint) - 1], file);
        // The untinted colour and the product are both held in whole bytes, so the round trip may
        // miss by rounding. The three channels together may differ by at most 3; alpha must match
        // exactly.
        EXPECT_LE(std::abs(drawn.r - file.r) + std::abs(drawn.g - file.g) + std::abs(drawn.b - file.b), 3) << name;
        EXPECT_EQ(drawn.a, file.a) << name;
    }
}

TEST(ShippedBiomeColors, NumericIdsOfBothEditionsNameTheirBiomes) {
    struct Case {
        BiomeIds kind;
        std::uint16_t id;
        const char* biome;
    };
    // The same number can mean different biomes: bamboo_jungle is 168 in Java and 48 in Bedrock,
    // while 6 is swamp in both. The kind therefore has to be set before an id is looked up.
    const Case cases[] = {
        {BiomeIds::Java, 6, "swamp"},           {BiomeIds::Java, 168, "bamboo_jungle"},
        {BiomeIds::Java, 37, "badlands"},       {BiomeIds::Bedrock, 6, "swamp"},
        {BiomeIds::Bedrock, 29, "dark_forest"}, {BiomeIds::Bedrock, 48, "bamboo_jungle"},
        {BiomeIds::Bedrock, 178, "soul_sand_valley"},
    };
    for (const Case& c : cases) {
        ChunkBiomes biomes;
        biomes.kind = c.kind;
        // These are pointers, so the number and the name must lead to the same entry of the table,
        // not merely to equal tints.
        EXPECT_EQ(shippedBiomes().biomeOf(biomes, c.id), shippedBiomes().biomeOfName(std::string("minecraft:") + c.biome))
            << c.id;
    }
    ChunkBiomes java;
    java.kind = BiomeIds::Java;
    // A number the file does not list and the marker for an unknown biome both give null, which
    // callers must handle.
    EXPECT_EQ(shippedBiomes().biomeOf(java, 250), nullptr);
    EXPECT_EQ(shippedBiomes().biomeOf(java, ChunkBiomes::unknown), nullptr);
}

TEST(BiomeColorFile, MalformedLinesStopTheLoadWithTheirNumber) {
    // In order: an unknown first word, no '=', three tints where four are required, a digit that
    // is not hexadecimal, an id that is not a number, the refused id 65535, and a missing '='
    // again.
    const char* bad[] = {
        "leaves minecraft:oak_leaves = 909090",
        "grass minecraft:grass_block",
        "biome minecraft:plains = 91bd59 77ab2f a37546",
        "biome minecraft:plains = 91bd59 77ab2f a37546 3f76eg",
        "java x = minecraft:plains",
        "bedrock 65535 = minecraft:plains",
        "java 6 minecraft:swamp",
    };
    TempFolder folder;
    for (const char* line : bad) {
        BiomeColorTable table;
        EXPECT_FALSE(table.load(folder.file("biomecolor.conf", std::string("# ok\ngrass 2 = 939393\n") + line)))
            << line;
        EXPECT_NE(table.error.find("line 3"), std::string::npos) << table.error;
    }
    BiomeColorTable missing;
    EXPECT_FALSE(missing.load(folder.path("none.conf")));
}

TEST(BiomeColorFile, FoundBesideTheColourFileElseWithTheProgram) {
    TempFolder folder;
    const std::string mine = folder.file("colors/blockcolor.conf", "minecraft:stone = 808080\n");
    // No biome file lies beside this path, so the program's own is the answer.
    EXPECT_EQ(biomeColorFileFor(folder.path("elsewhere.conf")), std::string(CARTOLUX_BIN_DIR "/biomecolor.conf"));
    // An empty file is enough: the choice depends on the file being there, not on what it holds.
    folder.file("colors/biomecolor.conf", "");
    EXPECT_EQ(biomeColorFileFor(mine), folder.path("colors/biomecolor.conf"));
}

TEST(ChunkTints, EachColumnTakesTheTintsOfTheBiomeOfItsTopBlock) {
    TempFolder folder;
    BiomeColorTable table;
    // The four colours of a biome line are grass, foliage, dry foliage and water, in that order.
    // Oak leaves are left out on purpose to show what an unlisted block gets.
    ASSERT_TRUE(table.load(folder.file("biomecolor.conf", "grass minecraft:grass_block = 808080\n"
                                                          "water minecraft:water = ffffff\n"
                                                          "biome minecraft:swamp = 6a7039 6a7039 a37546 617b64\n"
                                                          "biome minecraft:plains = 91bd59 77ab2f a37546 3f76e4\n")))
        << table.error;
    Chunk chunk;
    chunk.setPaletteKind(PaletteKind::BlockNames);
    // The order of these names fixes the palette indices 0 to 3, and the colours given to
    // ChunkTints below must follow the same order.
    for (const char* name : {"minecraft:grass_block", "minecraft:stone", "minecraft:water", "minecraft:oak_leaves"})
        chunk.addName(name);
    Chunk::HeightMap heights;
    // A height is one more than the y of the top block, so 65 puts the top block at 64, below the
    // upper biome layer.
    heights.fill(65);
    heights[1] = 81;  // column (1, 0): its top block at 80 stands in the upper layer
    chunk.setHeightMap(heights);
    ChunkBiomes& biomes = chunk.biomes();
    biomes.kind = BiomeIds::Names;
    // The cells of a layer are indices into this list: 0 is plains, 1 swamp, 2 a name without
    // tints.
    biomes.names = {"minecraft:plains", "minecraft:swamp", "minecraft:unknown"};
    BiomeLayer low;
    low.cells.assign(256, 0);
    low.cells[2] = 2;  // column (2, 0): a biome the table does not know
    BiomeLayer high;
    high.bottom = 80;
    // A single cell stands for the whole layer, so every column that reaches y 80 is swamp.
    high.cells.assign(1, 1);
    biomes.addLayer(low);
    biomes.addLayer(high);

    // The colour file's colours: a user's file, whose alpha stays.
    const std::vector<RGBA> colors{{1, 2, 3, 200}, {9, 9, 9, 255}, {4, 5, 6, 180}, {7, 7, 7, 255}};
    const ChunkTints tints(table, chunk, colors);
    const auto& plains = tints.columnColors(0, 0);
    // Each channel is the product over 255, rounded: 128 * 145 / 255 = 72.8 gives 73, which is
    // 0x49. The alpha of 200 comes from the colour list.
    EXPECT_EQ(plains[0], (RGBA{0x49, 0x5F, 0x2D, 200}));  // 808080 x 91bd59
    EXPECT_EQ(plains[1], colors[1]);
    EXPECT_EQ(plains[2], (RGBA{0x3F, 0x76, 0xE4, 180}));
    EXPECT_EQ(plains[3], colors[3]);  // not in the biome colour file: as the colour file has it
    EXPECT_EQ(tints.columnColors(1, 0)[0], (RGBA{0x35, 0x38, 0x1D, 200}));  // 808080 x 6a7039
    EXPECT_EQ(tints.columnColors(2, 0), colors);
    EXPECT_EQ(&tints.columnColors(5, 9), &plains);  // one palette per biome

    // The height limit of 70 lies below the top block at 80, so column (1, 0) now takes its biome
    // from the lower layer and shares the plains palette.
    const ChunkTints sliced(table, chunk, colors, 70);
    EXPECT_EQ(&sliced.columnColors(1, 0), &sliced.columnColors(0, 0));
    // Without biome data no tint applies and the colours pass through unchanged.
    chunk.biomes() = ChunkBiomes{};
    EXPECT_EQ(ChunkTints(table, chunk, colors).columnColors(0, 0), colors);
}
