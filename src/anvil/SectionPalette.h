#pragma once
// The block-name palette of the section being read, and its translation into the
// chunk's palette, which holds every name once (the first section that names a block
// adds it). Sections since 1.13 store one index per cell into their own palette, packed
// into 64-bit words (see PackedArray.h).

#include "anvil/Chunk.h"
#include "anvil/PackedArray.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace anvil {

class SectionPalette {
public:
    using Cells = std::span<BlockCell, ChunkSection::cellCount>;

    explicit SectionPalette(Chunk& chunk) : chunk(chunk) {}

    void clear() { count = 0; }
    void add(std::string_view name);
    std::size_t size() const { return count; }

    // Sets the block of every cell to its chunk palette index, from the section's packed
    // palette indices. Cells the array does not reach get the first palette entry;
    // indices beyond the palette get Chunk::noPaletteEntry.
    void mapPacked(std::span<const std::int64_t> words, Packing packing, Cells cells);
    // The cell of every block of a section whose palette has one entry (such palettes
    // store no indices).
    BlockCell singleCell();

private:
    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };

    // The chunk index of each section palette entry, as a cell word; indices from
    // `size()` up to `slots` name no entry.
    void translate(std::size_t slots);
    std::uint16_t chunkIndexOf(const std::string& name);

    Chunk& chunk;
    std::vector<std::string> names;  // entries beyond `count` are spare strings for reuse
    std::size_t count = 0;
    std::vector<std::uint32_t> translation;
    std::unordered_map<std::string, std::uint16_t, NameHash, std::equal_to<>> nameIndex;
};

// The entry width of a section's packed block-state indices. It follows from the array's
// length, except for non-spanning arrays of 820 words, which hold 11-bit entries (5 per
// word) as well as 12-bit ones: palettes of at most 2048 entries are written with 11.
unsigned blockStateWidth(std::size_t words, std::size_t paletteSize, Packing packing);

}  // namespace anvil
