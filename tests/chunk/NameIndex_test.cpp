#include "chunk/NameIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nameOf(std::size_t i) { return "minecraft:block_number_" + std::to_string(i); }

// Names the chunk got without the index are found at their own index, also when they
// arrive between lookups and when the table has grown past them.
TEST(NameIndex, FindsNamesTheChunkGotElsewhere) {
    for (std::size_t before : {0, 5, 40, 200}) {
        SCOPED_TRACE(before);
        Chunk chunk;
        chunk::NameIndex index;
        for (std::size_t i = 0; i < before; ++i) chunk.addName(nameOf(i));
        EXPECT_EQ(index.indexOf(chunk, nameOf(before / 2)), before == 0 ? 0 : before / 2);
        chunk.addName("minecraft:added_elsewhere");
        for (std::size_t i = before; i < before + 100; ++i) index.indexOf(chunk, nameOf(i + 1));
        EXPECT_EQ(index.indexOf(chunk, "minecraft:added_elsewhere"), before == 0 ? 1 : before);
        for (std::size_t i = 0; i < chunk.names().size(); ++i) ASSERT_EQ(index.indexOf(chunk, chunk.names()[i]), i);
    }
}

// An index handed a chunk with fewer names than it has seen starts again on that chunk.
TEST(NameIndex, StartsAgainOnAnotherChunk) {
    Chunk first, second;
    chunk::NameIndex index;
    for (std::size_t i = 0; i < 10; ++i) index.indexOf(first, nameOf(i));
    second.addName(nameOf(7));
    EXPECT_EQ(index.indexOf(second, nameOf(7)), 0);
    EXPECT_EQ(index.indexOf(second, nameOf(3)), 1);
    EXPECT_EQ(second.names().size(), 2u);
}

// A full palette takes no more names; the names it has are still found.
TEST(NameIndex, AFullPaletteTakesNoMoreNames) {
    Chunk chunk;
    chunk::NameIndex index;
    for (std::size_t i = 0; i < Chunk::maxPaletteSize; ++i) ASSERT_EQ(index.indexOf(chunk, nameOf(i)), i);
    EXPECT_EQ(index.indexOf(chunk, "minecraft:one_too_many"), Chunk::noPaletteEntry);
    EXPECT_EQ(chunk.names().size(), Chunk::maxPaletteSize);
    EXPECT_EQ(index.indexOf(chunk, nameOf(Chunk::maxPaletteSize - 1)), Chunk::maxPaletteSize - 1);
}

} // namespace
