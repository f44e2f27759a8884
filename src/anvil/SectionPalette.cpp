/*
 * Translates a section's own palette numbers into the chunk's palette and writes the result to the
 * section's cells. Names are collected with add(), then mapPacked() or mapSingle() looks each one
 * up, adding new names to the chunk, and fills the cells through the resulting table. The name
 * index outlives clear(), so later sections find names that earlier ones added.
 */
#include "anvil/SectionPalette.h"

#include <algorithm>
#include <bit>

namespace anvil {

namespace {

// Five entries of either width fit a 64-bit word, and 4096 / 5 rounds up to 820 words.
constexpr std::size_t ambiguousWords = 820;  // 4096 entries of 11 or of 12 bits, 5 per word
// 2 to the power of 11: one entry more would need a twelfth bit.
constexpr std::size_t widestElevenBitPalette = 2048;

}  // namespace

unsigned blockStateWidth(std::size_t words, std::size_t paletteSize, Packing packing) {
    if (packing == Packing::NonSpanning && words == ambiguousWords && paletteSize <= widestElevenBitPalette)
        return 11;
    return packedWidth(words, ChunkSection::cellCount);
}

void SectionPalette::add(std::string_view name) {
    // clear() only resets the count, so strings of earlier sections are overwritten and their
    // memory is used again.
    if (count < names.size()) names[count].assign(name);
    else names.emplace_back(name);
    ++count;
}

std::uint16_t SectionPalette::chunkIndexOf(const std::string& name) {
    if (const auto found = nameIndex.find(name); found != nameIndex.end()) return found->second;
    // Tested after the lookup, so names already known still resolve once the chunk's palette is
    // full; only new ones get no entry.
    if (chunk.names().size() >= Chunk::maxPaletteSize) return Chunk::noPaletteEntry;
    const auto index = static_cast<std::uint16_t>(chunk.addName(name));
    nameIndex.emplace(name, index);
    return index;
}

std::span<const std::uint16_t> SectionPalette::chunkIndices() {
    // The extra last slot stands for all indices beyond the palette.
    translation.resize(count + 1);
    for (std::size_t i = 0; i < count; ++i) translation[i] = chunkIndexOf(names[i]);
    translation[count] = Chunk::noPaletteEntry;
    return translation;
}

void SectionPalette::mapPacked(std::span<const std::int64_t> words, Packing packing,
                               std::span<std::uint16_t, ChunkSection::cellCount> cells) {
    // The span points into `translation`, so chunkIndices() must not run again while it is in use.
    const std::span<const std::uint16_t> toChunk = chunkIndices();
    const std::uint64_t outOfRange = count;
    const unsigned bits = blockStateWidth(words.size(), count, packing);
    // With 3 palette entries, an index of 7 is clamped to slot 3, which holds noPaletteEntry. This
    // keeps damaged data from reading past the table.
    auto emit = [&](std::size_t i, std::uint64_t entry) { cells[i] = toChunk[std::min(entry, outOfRange)]; };
    const std::size_t decoded =
        packing == Packing::Spanning
            ? unpackEntries<Packing::Spanning>(words, bits, cells.size(), emit)
            : unpackEntries<Packing::NonSpanning>(words, bits, cells.size(), emit);
    // With an empty palette slot 0 is the extra one, so these cells get noPaletteEntry.
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(decoded), cells.end(), toChunk[0]);
}

void SectionPalette::mapSingle(std::span<std::uint16_t, ChunkSection::cellCount> cells) {
    // An empty palette works here too, since the table has at least one slot.
    std::fill(cells.begin(), cells.end(), chunkIndices()[0]);
}

}  // namespace anvil
