#include "chunk/Chunk.h"
#include "chunk/SectionPalette.h"
#include "common/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <type_traits>

namespace {

// A section whose cell i holds block index i (the index fits 16 bits) and the given lights.
ChunkSection numberedSection(std::int8_t y, SectionOrder order = SectionOrder::YZX) {
    ChunkSection section;
    section.y = y;
    section.order = order;
    section.cells.resize(ChunkSection::cellCount);
    for (std::size_t i = 0; i < section.cells.size(); ++i)
        section.cells[i].setBlock(static_cast<std::uint16_t>(i));
    return section;
}

ChunkSection filledSection(std::int8_t y, std::uint16_t block) {
    ChunkSection section;
    section.y = y;
    section.cells.assign(ChunkSection::cellCount, BlockCell{block});
    return section;
}

}  // namespace

TEST(BlockCell, PacksIndexAndLightsIntoOneWord) {
    BlockCell cell;
    cell.setBlock(0xBEEF);
    cell.setBlockLight(7);
    cell.setSkyLight(15);
    EXPECT_EQ(cell.word, 0x00F7BEEFu);
    EXPECT_EQ(cell.block(), 0xBEEF);
    EXPECT_EQ(cell.blockLight(), 7);
    EXPECT_EQ(cell.skyLight(), 15);
    cell.setBlockLight(0x1F);  // only four bits are kept
    EXPECT_EQ(cell.word, 0x00FFBEEFu);
}

TEST(Chunk, SectionsSetTheCoveredHeights) {
    struct Case { int low, high, minY, maxY; };
    const Case cases[] = {{0, 15, 0, 255}, {-4, 19, -64, 319}, {3, 3, 48, 63}};
    for (const auto& c : cases) {
        Chunk chunk;
        for (int y = c.high; y >= c.low; --y) chunk.addSection(filledSection(std::int8_t(y), 1));
        EXPECT_EQ(chunk.minY(), c.minY) << c.low;
        EXPECT_EQ(chunk.maxY(), c.maxY) << c.low;
        EXPECT_EQ(chunk.sections().size(), std::size_t(c.high - c.low + 1));
    }
}

TEST(Chunk, GetBlockFindsTheCellOfAWorldPosition) {
    Chunk chunk;
    for (int y = -4; y <= 19; ++y) chunk.addSection(numberedSection(std::int8_t(y)));
    chunk.addSection(numberedSection(-10, SectionOrder::XZY));
    struct Case { int x, y, z, expectedIndex; };
    const Case cases[] = {
        {0, -64, 0, 0},                            // bottom of section -4
        {15, 319, 15, 15 * 256 + 15 * 16 + 15},    // top of section 19
        {-1, 0, -1, 15 * 16 + 15},                 // negative coordinates wrap to 15
        {33, 17, -18, 1 * 256 + 14 * 16 + 1},
        {-16, -1, 16, 15 * 256},                   // y -1 is the top of section -1
        {2, -160 + 5, 3, 2 * 256 + 3 * 16 + 5},    // Bedrock order in section -10
    };
    for (const auto& c : cases)
        EXPECT_EQ(chunk.getBlock(c.x, c.y, c.z).block(), c.expectedIndex)
            << c.x << "," << c.y << "," << c.z;
}

TEST(Chunk, HeightsWithoutSectionGiveTheEmptyCell) {
    Chunk filled;
    filled.addSection(filledSection(0, 0xFFFF));
    const Chunk empty;
    const int heights[] = {16, -1, -65, 2047, 2048, -2049, INT_MIN, INT_MAX};
    const Chunk* chunks[] = {&filled, &empty};
    for (const Chunk* chunk : chunks) {
        for (int y : heights) EXPECT_EQ(chunk->getBlock(-7, y, 9).word, 0u) << y;
    }
}

TEST(Chunk, AddingASectionTwiceKeepsTheFirst) {
    Chunk chunk;
    chunk.addSection(filledSection(2, 5));
    chunk.addSection(filledSection(2, 9));
    EXPECT_EQ(chunk.getBlock(0, 40, 0).block(), 5);
    EXPECT_EQ(chunk.sections().size(), 1u);
}

TEST(Chunk, SectionsOfTheWrongSizeAreMadeWhole) {
    ChunkSection shortSection;
    shortSection.y = 1;
    shortSection.cells.assign(10, BlockCell{3});
    ChunkSection longSection = filledSection(2, 4);
    longSection.cells.resize(5000, BlockCell{4});
    Chunk chunk;
    chunk.addSection(shortSection);
    chunk.addSection(longSection);
    EXPECT_EQ(chunk.sections().at(1).cells.size(), ChunkSection::cellCount);
    EXPECT_EQ(chunk.sections().at(2).cells.size(), ChunkSection::cellCount);
    EXPECT_EQ(chunk.getBlock(9, 16, 0).block(), 3);
    EXPECT_EQ(chunk.getBlock(15, 31, 15).block(), 0);  // padding is empty
}

TEST(Chunk, UniformSectionsReadTheirFillEverywhere) {
    ChunkSection uniform;
    uniform.y = -1;
    uniform.fill = BlockCell{0x00F00007};
    Chunk chunk;
    chunk.addSection(uniform);
    EXPECT_TRUE(chunk.sections().at(-1).cells.empty());  // no 4096 copies are made
    for (auto [x, y, z] : {std::array{0, -16, 0}, std::array{15, -1, 15}, std::array{3, -9, 12}}) {
        EXPECT_EQ(chunk.getBlock(x, y, z).block(), 7) << x << "," << y << "," << z;
        EXPECT_EQ(chunk.getBlock(x, y, z).skyLight(), 15);
    }
    ChunkSection expanded = uniform;
    expanded.expand();
    EXPECT_EQ(expanded.cells, std::vector<BlockCell>(ChunkSection::cellCount, uniform.fill));
}

// A packed section's first reads come from its words; a section read widely is unpacked.
// Reading, unpacking and expanding give the same cells, and indices past the palette name
// no block.
TEST(Chunk, PackedSectionsAreReadFromTheirWordsThenUnpacked) {
    Chunk chunk;
    chunk::SectionPalette palette(chunk);
    for (const char* name : {"minecraft:stone", "minecraft:dirt", "minecraft:grass_block"}) palette.add(name);
    // 4-bit entries, 16 to a word: cell i holds palette index i % 4 (3 is past the palette).
    std::vector<std::int64_t> words(256, 0);
    for (std::size_t i = 0; i < ChunkSection::cellCount; ++i)
        words[i / 16] |= static_cast<std::int64_t>(i % 4) << (i % 16 * 4);
    ChunkSection section;
    section.y = 2;
    section.packed = palette.pack(words, chunk::Packing::NonSpanning);
    chunk.addSection(section);

    const ChunkSection& kept = chunk.sections().at(2);
    EXPECT_FALSE(kept.uniform());
    EXPECT_TRUE(kept.cells.empty());  // nothing is unpacked before a read
    const std::uint16_t expected[] = {0, 1, 2, Chunk::noPaletteEntry};
    for (std::size_t i : {0, 1, 2, 3, 4095}) EXPECT_EQ(kept.cell(i).block(), expected[i % 4]) << i;
    EXPECT_NE(kept.packed, nullptr) << "a few reads leave the words packed";
    EXPECT_EQ(chunk.getBlock(1, 32, 0).block(), 1);
    for (std::size_t i = 0; i < ChunkSection::cellCount; ++i) ASSERT_EQ(kept.cell(i).block(), expected[i % 4]) << i;
    EXPECT_EQ(kept.packed, nullptr) << "reading every cell unpacks them";

    ChunkSection expanded = section;  // still packed: the copy was taken before the read
    expanded.expand();
    EXPECT_EQ(expanded.cells, kept.cells);

    // The same words with their bytes reversed, as a big-endian stream holds them.
    std::vector<std::int64_t> reversedWords(words.size());
    std::transform(words.begin(), words.end(), reversedWords.begin(), [](std::int64_t w) { return reverseBytes(w); });
    ChunkSection stored;
    stored.packed = palette.pack(reversedWords, chunk::Packing::NonSpanning, true);
    stored.expand();
    EXPECT_EQ(stored.cells, kept.cells);
}

// sameBlockDown counts what cell() reads, in cells of either order, packed words and a
// uniform section, stopping at another block, at the section's bottom and at `most`.
TEST(Chunk, SameBlockDownCountsTheCellsThatCellReads) {
    Chunk owner;
    chunk::SectionPalette palette(owner);
    for (const char* name : {"minecraft:water", "minecraft:sand", "minecraft:stone"}) palette.add(name);
    // Column (5, 9): water above height 3, sand at 3, water at 2 to 0; every other column sand.
    auto blockAt = [](int x, int y, int z) -> std::uint16_t { return x == 5 && z == 9 && y != 3 ? 0 : 1; };
    auto cellsIn = [&](SectionOrder order) {
        ChunkSection section;
        section.order = order;
        section.cells.resize(ChunkSection::cellCount);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                for (int z = 0; z < 16; ++z) section.cells[section.cellIndex(x, y, z)].setBlock(blockAt(x, y, z));
        return section;
    };
    ChunkSection packed;
    std::vector<std::int64_t> words(256, 0); // 4 bits a cell, in the order y, z, x
    for (std::size_t i = 0; i < ChunkSection::cellCount; ++i)
        words[i / 16] |= static_cast<std::int64_t>(blockAt(static_cast<int>(i % 16), static_cast<int>(i / 256),
                                                            static_cast<int>(i / 16 % 16)))
                         << (i % 16 * 4);
    packed.packed = palette.pack(words, chunk::Packing::NonSpanning);
    ChunkSection reversed; // the bytes of each word in stream order
    std::vector<std::int64_t> reversedWords(words.size());
    std::transform(words.begin(), words.end(), reversedWords.begin(), [](std::int64_t w) { return reverseBytes(w); });
    reversed.packed = palette.pack(reversedWords, chunk::Packing::NonSpanning, true);
    ChunkSection spanning; // 4-bit entries never cross a word: the same words, read the general way
    spanning.packed = palette.pack(words, chunk::Packing::Spanning);
    ChunkSection uniform;
    uniform.fill.setBlock(0);
    const std::vector<std::pair<const char*, ChunkSection>> forms = {
        {"cells y, z, x", cellsIn(SectionOrder::YZX)}, {"cells x, z, y", cellsIn(SectionOrder::XZY)},
        {"packed", packed}, {"packed, words reversed", reversed}, {"packed, spanning", spanning}, {"uniform", uniform}};
    const std::vector<std::array<int, 3>> starts = {{15, 0, 99}, {15, 0, 5}, {2, 0, 99}, {3, 1, 99}, {3, 0, 99}, {0, 0, 1}, {9, 0, 0}};
    for (const auto& [name, section] : forms)
        for (const auto& [y, block, most] : starts) {
            int expected = 0;
            while (expected < std::min(most, y + 1) &&
                   section.cell(section.cellIndex(5, y - expected, 9)).block() == block)
                ++expected;
            EXPECT_EQ(section.sameBlockDown(5, y, 9, static_cast<std::uint16_t>(block), most), expected)
                << name << ", from " << y << ", block " << block << ", at most " << most;
        }
}

// Every name joins the chunk's palette once, and later sections find it there, however many
// names the chunk has (small palettes are searched, large ones indexed).
TEST(Chunk, SectionPalettesNameEachBlockOnceInTheChunk) {
    for (std::size_t distinct : {3, 64, 65, 300}) {
        SCOPED_TRACE(distinct);
        Chunk chunk;
        chunk::SectionPalette palette(chunk);
        auto nameOf = [](std::size_t i) { return "minecraft:block_number_" + std::to_string(i); };
        for (int section = 0; section < 3; ++section) {
            palette.clear();
            // Each section names the blocks in another order, the first ones twice.
            for (std::size_t i = 0; i < distinct; ++i) palette.add(nameOf((i * (section + 1) * 7) % distinct));
            palette.add(nameOf(0));
            palette.add(nameOf(1 % distinct));
        }
        ASSERT_EQ(chunk.names().size(), distinct);
        for (std::size_t i = 0; i < distinct; ++i) {
            palette.clear();
            palette.add(chunk.names()[i]);
            EXPECT_EQ(palette.singleCell().block(), i);
        }
    }
}

// getBlock finds sections through pointers into the chunk's own storage: copies and moves
// must read their own sections, also after the original is gone.
TEST(Chunk, CopiesAndMovesFindTheirOwnSections) {
    auto original = std::make_unique<Chunk>();
    original->addSection(filledSection(-4, 3));
    original->addSection(numberedSection(5));
    const Chunk copy = *original;
    Chunk assigned;
    assigned.addSection(filledSection(0, 1));
    assigned = *original;
    Chunk moved = std::move(*original);
    original.reset();
    for (const Chunk* chunk : std::array<const Chunk*, 3>{&copy, &assigned, &moved}) {
        EXPECT_EQ(chunk->getBlock(0, -64, 0).block(), 3);
        EXPECT_EQ(chunk->getBlock(1, 80, 0).block(), 1);
        EXPECT_EQ(chunk->getBlock(0, 0, 0), BlockCell{});  // section 0 of `assigned` is gone
    }
}

// Every possible section index at once: the sections' storage grows and moves several
// times while they are added, and each is still found at its own index.
TEST(Chunk, EverySectionIsFoundAfterTheStorageGrows) {
    Chunk chunk;
    for (int y = 127; y >= -128; --y) chunk.addSection(filledSection(static_cast<std::int8_t>(y), static_cast<std::uint16_t>(y + 128)));
    chunk.addSection(filledSection(3, 9999));  // an index already present keeps its section
    ASSERT_EQ(chunk.sections().size(), 256u);
    for (int y = -128; y <= 127; ++y) ASSERT_EQ(chunk.getBlock(0, y * 16 + 7, 0).block(), y + 128) << y;
    EXPECT_EQ(chunk.sections().at(-128).cells[0].block(), 0);
    EXPECT_THROW(Chunk{}.sections().at(0), std::out_of_range);
}

TEST(Chunk, HeightMapIsIndexedByWrappedColumn) {
    std::vector<std::int32_t> heights(300);
    std::iota(heights.begin(), heights.end(), 1000);
    Chunk chunk;
    chunk.setHeightMap(heights);  // the values beyond 256 are ignored
    EXPECT_EQ(chunk.getHeight(-1, -1), 1255);
    EXPECT_EQ(chunk.getHeight(0, 0), 1000);
    EXPECT_EQ(chunk.getHeight(3, 17), 1000 + 16 + 3);

    const std::int32_t few[] = {7, 8};
    chunk.setHeightMap(few);
    EXPECT_EQ(chunk.getHeight(1, 0), 8);
    EXPECT_EQ(chunk.getHeight(2, 0), 1002);  // untouched
}
