#pragma once
// The cells of a section as the world stores them: palette indices packed into words (see
// PackedArray.h), with the translation of the section's palette into cell words of the
// chunk's palette. A map reads the few sections around the surface; the sections under it
// are kept in this form, a quarter of the size or less, and never unpacked.

#include "chunk/BlockCell.h"
#include "chunk/PackedArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace chunk {

struct PackedCells {
    static constexpr std::size_t cellCount = 4096;
    using Cells = std::span<BlockCell, cellCount>;
    // A section's palette has at most 4096 entries: indices up to 12 bits wide all get a slot.
    static constexpr unsigned widestTranslatedWidth = 12;

    std::vector<std::int64_t> words;
    // Section palette index -> cell word. It has a slot for every index of the entry
    // width up to 12 bits; wider (damaged) arrays map every index past the palette to
    // the last slot, which names no entry.
    std::vector<std::uint32_t> translation;
    unsigned bits = 0;
    Packing packing = Packing::NonSpanning;
    // The words' bytes are in the other order than the host's, as the stream stored them:
    // they are put right when the cells are unpacked, for the few sections ever read.
    bool wordsReversed = false;

    // The translation's length for a palette of `paletteSize` entries at width `bits`: a
    // slot for every index up to 12 bits wide, else one past the palette.
    static std::size_t translationSlots(unsigned bits, std::size_t paletteSize) {
        return bits <= widestTranslatedWidth ? std::max(std::size_t{1} << bits, paletteSize) : paletteSize + 1;
    }
    // Writes every cell; cells the words do not reach get the first palette entry.
    void unpackInto(Cells cells) const;
    // The word unpackInto writes for cell `i` (below cellCount), read straight from the
    // words: cheaper than unpacking for the few cells a map reads of most sections.
    std::uint32_t cellAt(std::size_t i) const;
    // How many of the cells first, first - step, first - 2 step, ... (`most` at most, none
    // below 0) name `block` in the words cellAt gives, before the first that does not.
    int sameBlockDown(std::size_t first, std::size_t step, int most, std::uint16_t block) const;
};

}  // namespace chunk
