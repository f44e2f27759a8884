/*
 * Checks how one chunk takes over another copy of itself. Where both have a section at the same y
 * the argument's wins, the palettes are joined by value, and indices are rewritten so that each
 * cell still means the same block. The helpers build small chunks from a palette and a list of
 * filled sections, and reading a name back through the merged palette shows whether the rewriting
 * was right. Uniform and packed sections must come through without being expanded, and palettes of
 * different kinds are replaced, not joined.
 */
#include "chunk/Chunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Fills = std::vector<std::pair<std::int8_t, std::uint16_t>>;

// One section per entry of `sections`: the section's y and the palette index that fills it.
void addFilledSections(Chunk& chunk, const Fills& sections) {
    for (auto [y, block] : sections) {
        ChunkSection section;
        section.y = y;
        section.cells.assign(ChunkSection::cellCount, BlockCell{block});
        chunk.addSection(section);
    }
}

// The indices in `sections` are positions in `palette`, so names are added in the given order and
// duplicates keep their own positions. Indices past the end are allowed and used on purpose by one
// test.
Chunk namedChunk(std::vector<std::string> palette, const Fills& sections) {
    Chunk chunk;
    chunk.setPaletteKind(PaletteKind::BlockNames);
    for (auto& name : palette) chunk.addName(name);
    addFilledSections(chunk, sections);
    return chunk;
}

// The counterpart of namedChunk for numeric ids: cells still hold positions in the palette, not
// the ids themselves.
Chunk numericChunk(std::vector<std::uint16_t> palette, const Fills& sections) {
    Chunk chunk;
    chunk.setPaletteKind(PaletteKind::NumericIds);
    chunk.ids() = std::move(palette);
    addFilledSections(chunk, sections);
    return chunk;
}

std::string nameAt(const Chunk& chunk, int y) {
    const std::uint16_t block = chunk.getBlock(0, y, 0).block();
    if (block >= chunk.names().size()) return "<none>";
    return chunk.names()[block];
}

// Lets palettes be compared without regard to order, while a duplicate entry still makes the
// comparison fail.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ChunkMerge, UniformSectionsAreRemappedLikeFullOnes) {
    Chunk chunk = namedChunk({"a:stone", "a:dirt"}, {});
    Chunk other = namedChunk({"a:dirt", "a:sand"}, {});
    // The sections get only a fill and no cells, which is why the chunks above start without
    // sections. The fills mean dirt in section 0, sand in section 1 and dirt in section 2.
    for (auto [target, y, block] : {std::tuple{&chunk, 0, 1}, std::tuple{&other, 1, 1}, std::tuple{&other, 2, 0}}) {
        ChunkSection uniform;
        uniform.y = static_cast<std::int8_t>(y);
        uniform.fill = BlockCell{static_cast<std::uint32_t>(block)};
        target->addSection(uniform);
    }
    chunk.merge(other);
    EXPECT_EQ(nameAt(chunk, 0), "a:dirt");
    EXPECT_EQ(nameAt(chunk, 16), "a:sand");
    EXPECT_EQ(nameAt(chunk, 47), "a:dirt");
    // Only the fill may be rewritten; cells appearing here would mean the section had been
    // expanded.
    EXPECT_TRUE(chunk.sections().at(1).cells.empty());
}

// Packed sections of both copies stay packed, their cells remapped as unpacked ones are,
// also the cells past their palette and those their words do not reach.
TEST(ChunkMerge, PackedSectionsAreRemappedWithoutUnpacking) {
    auto packedSection = [](std::int8_t y, std::vector<std::uint32_t> translation, std::size_t words) {
        ChunkSection section;
        section.y = y;
        auto packed = std::make_shared<chunk::PackedCells>();
        packed->bits = 2;
        packed->packing = chunk::Packing::HalfWord;
        // At 2 bits a cell, 4096 cells need 128 words. The multiplier varies the pattern from word
        // to word, so a mix-up of words shows.
        for (std::size_t i = 0; i < words; ++i) packed->words.push_back(static_cast<std::int64_t>(0x1B1B1B1B6C6C6C6CULL * (i + 1)));
        packed->translation = std::move(translation);
        section.packed = packed;
        return section;
    };
    for (bool unpackFirst : {false, true}) {
        Chunk chunk = namedChunk({"a:stone", "a:dirt"}, {});
        Chunk other = namedChunk({"a:dirt", "a:sand", "a:clay"}, {});
        chunk.addSection(packedSection(0, {1, 0, Chunk::noPaletteEntry, 1}, 128));
        // 100 words reach 100 * 32 = 3200 cells, leaving the last 896 without stored bits. The
        // noPaletteEntry values stand for indices past the section's palette.
        other.addSection(packedSection(1, {2, 1, 0, Chunk::noPaletteEntry}, 100));
        // The reference result unpacks both sections before merging, so it goes through the plain
        // cells; the merge under test must match it cell by cell.
        Chunk expected = chunk, expectedOther = other;
        expected.sections().at(0).unpack();
        expectedOther.sections().at(1).unpack();
        expected.merge(expectedOther);
        // Also covers the mixed case, with this chunk's section already in cells while the other's
        // is still packed.
        if (unpackFirst) chunk.sections().at(0).unpack();
        chunk.merge(other);
        EXPECT_EQ(chunk.names(), expected.names());
        // This must come before the loop below, since reading every cell of a packed section
        // unpacks it.
        EXPECT_EQ(chunk.sections().at(1).packed != nullptr, true) << "the other copy's section stays packed";
        for (std::int8_t y : {0, 1})
            for (std::size_t i = 0; i < ChunkSection::cellCount; ++i)
                ASSERT_EQ(chunk.sections().at(y).cell(i).word, expected.sections().at(y).cell(i).word) << int(y) << " " << i;
    }
}

TEST(ChunkMerge, SharedNamesEndUpAsOneEntry) {
    // Section 0 only here (dirt), section 1 in both (other wins), section 2 only in other.
    Chunk chunk = namedChunk({"a:stone", "a:dirt", "a:sand"}, {{0, 1}, {1, 0}});
    const Chunk other = namedChunk({"a:dirt", "a:grass"}, {{1, 1}, {2, 0}});
    chunk.merge(other);
    // Entries are kept even when no cell uses them any more: sand never had a section, and stone
    // lost its only one to the other copy.
    EXPECT_EQ(sorted(chunk.names()), sorted({"a:dirt", "a:grass", "a:stone", "a:sand"}));
    EXPECT_EQ(nameAt(chunk, 0), "a:dirt");
    EXPECT_EQ(nameAt(chunk, 16), "a:grass");
    EXPECT_EQ(nameAt(chunk, 32), "a:dirt");
    // Equal names are not enough here: dirt from both copies must share one index, though it was 1
    // in this chunk and 0 in the other.
    EXPECT_EQ(chunk.getBlock(0, 0, 0).block(), chunk.getBlock(0, 32, 0).block());
}

TEST(ChunkMerge, DuplicateEntriesOfTheOtherPaletteFold) {
    Chunk chunk = namedChunk({"a:stone"}, {{0, 0}});
    // Both index 0 and 2 name stone, as a Bedrock decoding can produce.
    const Chunk other = namedChunk({"a:stone", "a:dirt", "a:stone"}, {{1, 2}, {2, 0}, {3, 1}});
    chunk.merge(other);
    // The other's indices 0 and 2 must both lead to the single stone entry.
    EXPECT_EQ(sorted(chunk.names()), sorted({"a:stone", "a:dirt"}));
    for (int y : {0, 16, 32}) EXPECT_EQ(nameAt(chunk, y), "a:stone") << y;
    EXPECT_EQ(nameAt(chunk, 48), "a:dirt");
}

TEST(ChunkMerge, TakesTheOtherHeightMapAndKeepsIdentity) {
    Chunk chunk = namedChunk({"a:stone"}, {{0, 0}});
    chunk.setX(4);
    chunk.setDataVersion(3955);
    Chunk other = namedChunk({"a:stone"}, {{-2, 0}, {5, 0}});
    other.setX(9);
    std::vector<std::int32_t> heights(256, 70);
    other.setHeightMap(heights);
    chunk.merge(other);
    EXPECT_EQ(chunk.getHeight(3, 3), 70);
    EXPECT_EQ(chunk.x(), 4);
    EXPECT_EQ(chunk.dataVersion(), 3955);
    // The covered heights grow with the sections taken over, so column walks reach them.
    EXPECT_EQ(chunk.minY(), -32);
    EXPECT_EQ(chunk.maxY(), 95);
}

TEST(ChunkMerge, IndicesBeyondAPaletteNameNoEntry) {
    // Indices 7 and 3 are past their one-entry palettes. Joining the palettes adds entries, and
    // neither index may come to name one of them.
    Chunk chunk = namedChunk({"a:stone"}, {{0, 7}});
    const Chunk other = namedChunk({"a:dirt"}, {{1, 3}, {2, 0}});
    chunk.merge(other);
    EXPECT_EQ(nameAt(chunk, 0), "<none>");
    EXPECT_EQ(nameAt(chunk, 16), "<none>");
    EXPECT_EQ(nameAt(chunk, 32), "a:dirt");
}

TEST(ChunkMerge, DifferingPaletteKindsNeverMix) {
    const Chunk numeric = numericChunk({1, 3}, {{1, 1}});

    // The later copy wins: its kind, palette and sections; the others cannot be expressed.
    Chunk named = namedChunk({"a:stone", "a:dirt"}, {{0, 1}, {1, 0}});
    named.merge(numeric);
    EXPECT_EQ(named.paletteKind(), PaletteKind::NumericIds);
    EXPECT_TRUE(named.names().empty());
    EXPECT_EQ(named.ids(), (std::vector<std::uint16_t>{1, 3}));
    EXPECT_EQ(named.sections().size(), 1u);
    EXPECT_EQ(named.ids()[named.getBlock(0, 16, 0).block()], 3);
    // Section 0 went with the old palette, so this height now reads as the zero cell of a missing
    // section.
    EXPECT_EQ(named.getBlock(0, 0, 0).word, 0u);

    // A copy without palette (only heights, for example) adds no blocks.
    Chunk heightsOnly;
    std::vector<std::int32_t> heights(256, 12);
    heightsOnly.setHeightMap(heights);
    Chunk kept = namedChunk({"a:stone", "a:dirt"}, {{0, 1}});
    kept.merge(heightsOnly);
    EXPECT_EQ(kept.paletteKind(), PaletteKind::BlockNames);
    EXPECT_EQ(nameAt(kept, 0), "a:dirt");
    EXPECT_EQ(kept.getHeight(0, 0), 12);

    // A chunk without palette takes everything from a copy that has one.
    Chunk empty;
    empty.merge(kept);
    EXPECT_EQ(empty.paletteKind(), PaletteKind::BlockNames);
    EXPECT_EQ(nameAt(empty, 0), "a:dirt");
}

TEST(ChunkMerge, NumericPalettesMergeByValue) {
    Chunk chunk = numericChunk({0, 17}, {{0, 1}});
    chunk.merge(numericChunk({17, 0}, {{1, 1}}));
    // The other's palette order leads. Section 0 therefore changes from index 1 to 0 to keep
    // meaning 17, while the section taken over keeps index 1 for 0.
    EXPECT_EQ(chunk.ids(), (std::vector<std::uint16_t>{17, 0}));
    EXPECT_EQ(chunk.ids()[chunk.getBlock(0, 0, 0).block()], 17);
    EXPECT_EQ(chunk.ids()[chunk.getBlock(0, 16, 0).block()], 0);
}
