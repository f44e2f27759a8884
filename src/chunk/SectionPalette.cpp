#include "chunk/SectionPalette.h"

#include <algorithm>

namespace chunk {

namespace {

constexpr std::size_t ambiguousWords = 820;  // 4096 entries of 11 or of 12 bits, 5 per word
constexpr std::size_t widestElevenBitPalette = 2048;
constexpr unsigned widestTranslatedWidth = 12;  // a section's palette has at most 4096 entries

}  // namespace

unsigned blockStateWidth(std::size_t words, std::size_t paletteSize, Packing packing) {
    if (packing == Packing::NonSpanning && words == ambiguousWords && paletteSize <= widestElevenBitPalette)
        return 11;
    return packedWidth(words, ChunkSection::cellCount);
}

std::uint16_t SectionPalette::chunkIndexOf(std::string_view name) {
    if (const auto found = nameIndex.find(name); found != nameIndex.end()) return found->second;
    if (chunk.names().size() >= Chunk::maxPaletteSize) return Chunk::noPaletteEntry;
    const auto index = static_cast<std::uint16_t>(chunk.addName(std::string(name)));
    nameIndex.emplace(name, index);
    return index;
}

void SectionPalette::padTranslation(std::size_t slots) {
    if (translation.size() < slots) translation.resize(slots, Chunk::noPaletteEntry);
}

void SectionPalette::mapPacked(std::span<const std::int64_t> words, Packing packing, Cells cells) {
    const std::size_t count = size();
    const unsigned bits = blockStateWidth(words.size(), count, packing);
    std::size_t decoded = 0;
    if (bits <= widestTranslatedWidth) {
        // Every index of this width has a slot: no range check per cell.
        padTranslation(std::size_t{1} << bits);
        const std::uint32_t* toChunk = translation.data();
        auto emit = [cells, toChunk](std::size_t i, std::uint64_t index) { cells[i].word = toChunk[index]; };
        decoded = packing == Packing::Spanning ? unpackEntries<Packing::Spanning>(words, bits, cells.size(), emit)
                                               : unpackEntries<Packing::NonSpanning>(words, bits, cells.size(), emit);
    } else {
        padTranslation(count + 1);
        const std::uint64_t outOfRange = count;
        auto emit = [&](std::size_t i, std::uint64_t index) {
            cells[i].word = translation[std::min(index, outOfRange)];
        };
        decoded = packing == Packing::Spanning ? unpackEntries<Packing::Spanning>(words, bits, cells.size(), emit)
                                               : unpackEntries<Packing::NonSpanning>(words, bits, cells.size(), emit);
    }
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(decoded), cells.end(), BlockCell{translation[0]});
}

BlockCell SectionPalette::singleCell() {
    padTranslation(1);
    return BlockCell{translation[0]};
}

}  // namespace chunk
