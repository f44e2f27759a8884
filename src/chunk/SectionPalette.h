#pragma once
// The block-name palette of the section being read, and its translation into the
// chunk's palette, which holds every name once (the first section that names a block
// adds it). Sections since 1.13 store one index per cell into their own palette, packed
// into 64-bit words (see PackedArray.h). With a pool, packed sections are filled in
// sections of earlier chunks that are gone (see PackedCellsPool.h).

#include "chunk/Chunk.h"
#include "chunk/NameIndex.h"
#include "chunk/PackedArray.h"
#include "chunk/PackedCells.h"
#include "chunk/PackedCellsPool.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace chunk {

class SectionPalette {
public:
    explicit SectionPalette(Chunk& chunk, PackedCellsPool* pool = nullptr) : chunk(chunk), pool(pool) {}

    void clear() { translation.clear(); }
    // The next entry of the section's palette; names new to the chunk join its palette.
    void add(std::string_view name) { translation.push_back(names.indexOf(chunk, name)); }
    std::size_t size() const { return translation.size(); }

    // The section's packed palette indices with this palette's translation, to be unpacked
    // when first read. Cells the array does not reach get the first palette entry; indices
    // beyond the palette get Chunk::noPaletteEntry.
    // `wordsReversed`: the words' bytes are in the other order than the host's (see PackedCells).
    std::shared_ptr<const PackedCells> pack(std::span<const std::int64_t> words, Packing packing,
                                            bool wordsReversed = false);
    // The cell of every block of a section whose palette has one entry (such palettes
    // store no indices).
    BlockCell singleCell();

private:
    // Extends the translation to `slots` entries; the added ones name no entry.
    void padTranslation(std::size_t slots);

    Chunk& chunk;
    PackedCellsPool* pool;
    NameIndex names;
    std::vector<std::uint32_t> translation;  // section palette index -> chunk index, as a cell word
};

// The entry width of a section's packed block-state indices. It follows from the array's
// length, except for non-spanning arrays of 820 words, which hold 11-bit entries (5 per
// word) as well as 12-bit ones: palettes of at most 2048 entries are written with 11.
unsigned blockStateWidth(std::size_t words, std::size_t paletteSize, Packing packing);

}  // namespace chunk
