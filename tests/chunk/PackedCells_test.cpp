/*
 * Checks two ways of reading packed cells against each other: cellAt, which takes one cell
 * straight from the words, and unpackInto, which writes them out together. Each Layout gives a
 * packing, a cell width and a word count, and the test fills the words with random bits. It
 * compares the two readers first on the words as made, then on the same words with their bytes
 * swapped.
 */
#include "chunk/PackedCells.h"

#include "common/ByteOrder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using chunk::PackedCells;
using chunk::Packing;

namespace {

struct Layout {
    Packing packing;
    unsigned bits;
    std::size_t words; // fewer than the width needs leaves cells the words do not reach
};

class CellReads : public ::testing::TestWithParam<Layout> {};

// Every cell read straight from the words is the cell unpacking writes, in both byte
// orders, for every packing, common and odd widths, damaged widths and short arrays.
TEST_P(CellReads, GiveWhatUnpackingGives) {
    const Layout layout = GetParam();
    // The seed comes from the layout, so a failing layout fails again with the same words: 4 bits
    // and 256 words give 4 * 131 + 256 = 780.
    std::mt19937_64 random(layout.bits * 131 + layout.words);
    PackedCells packed;
    packed.packing = layout.packing;
    packed.bits = layout.bits;
    for (std::size_t i = 0; i < layout.words; ++i) packed.words.push_back(static_cast<std::int64_t>(random()));
    // Capping the width at 16 keeps the table small for the layouts of 32, 33 and 64 bits. Each
    // slot gets its own value from 1000 up, so a cell translated through the wrong slot shows.
    const std::size_t slots = PackedCells::translationSlots(std::min(layout.bits, 16u), 5);
    for (std::size_t i = 0; i < slots; ++i) packed.translation.push_back(static_cast<std::uint32_t>(1000 + i));
    for (bool reversed : {false, true}) {
        // The words are swapped in place, so the plain order must come first and wordsReversed
        // must change along with them.
        if (reversed)
            for (std::int64_t& word : packed.words) word = reverseBytes(word);
        packed.wordsReversed = reversed;
        std::vector<BlockCell> cells(PackedCells::cellCount);
        packed.unpackInto(PackedCells::Cells(cells.data(), cells.size()));
        for (std::size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(packed.cellAt(i), cells[i].word) << i << " " << reversed;
    }
}

// Word counts follow from the width: 12 whole cells of 5 bits fit a 64-bit word, so NonSpanning
// takes 342 words for 4096 cells, while Spanning needs 4096 * 5 / 64 = 320.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CellReads,
    ::testing::Values(Layout{Packing::HalfWord, 1, 64}, Layout{Packing::HalfWord, 3, 205}, Layout{Packing::HalfWord, 4, 256},
                      Layout{Packing::HalfWord, 5, 342}, Layout{Packing::HalfWord, 6, 410}, Layout{Packing::HalfWord, 7, 512},
                      Layout{Packing::HalfWord, 16, 1024}, Layout{Packing::HalfWord, 32, 2048}, Layout{Packing::HalfWord, 33, 50},
                      Layout{Packing::HalfWord, 4, 100}, Layout{Packing::NonSpanning, 1, 64}, Layout{Packing::NonSpanning, 4, 256},
                      Layout{Packing::NonSpanning, 5, 342}, Layout{Packing::NonSpanning, 7, 456}, Layout{Packing::NonSpanning, 9, 586},
                      Layout{Packing::NonSpanning, 13, 1024}, Layout{Packing::NonSpanning, 64, 4096}, Layout{Packing::NonSpanning, 6, 10},
                      Layout{Packing::Spanning, 4, 256}, Layout{Packing::Spanning, 5, 320}, Layout{Packing::Spanning, 13, 832},
                      Layout{Packing::Spanning, 7, 300}, Layout{Packing::NonSpanning, 0, 10}));

} // namespace
