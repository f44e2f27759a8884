#include "chunk/SectionPalette.h"

#include <algorithm>

namespace chunk {

namespace {

constexpr std::size_t ambiguousWords = 820;  // 4096 entries of 11 or of 12 bits, 5 per word
constexpr std::size_t widestElevenBitPalette = 2048;

}  // namespace

unsigned blockStateWidth(std::size_t words, std::size_t paletteSize, Packing packing) {
    if (packing == Packing::NonSpanning && words == ambiguousWords && paletteSize <= widestElevenBitPalette)
        return 11;
    return packedWidth(words, ChunkSection::cellCount);
}

std::uint16_t SectionPalette::chunkIndexOf(std::string_view name) {
    const std::vector<std::string>& names = chunk.names();
    if (nameIndex.empty() && names.size() <= searchedNames) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<std::uint16_t>(i);
        if (names.size() < searchedNames) return addToChunk(name);
        for (std::size_t i = 0; i < names.size(); ++i) nameIndex.emplace(names[i], static_cast<std::uint16_t>(i));
    }
    if (const auto found = nameIndex.find(name); found != nameIndex.end()) return found->second;
    const std::uint16_t index = addToChunk(name);
    if (index != Chunk::noPaletteEntry) nameIndex.emplace(name, index);
    return index;
}

std::uint16_t SectionPalette::addToChunk(std::string_view name) {
    if (chunk.names().size() >= Chunk::maxPaletteSize) return Chunk::noPaletteEntry;
    return static_cast<std::uint16_t>(chunk.addName(std::string(name)));
}

void SectionPalette::padTranslation(std::size_t slots) {
    if (translation.size() < slots) translation.resize(slots, Chunk::noPaletteEntry);
}

std::shared_ptr<const PackedCells> SectionPalette::pack(std::vector<std::int64_t> words, Packing packing,
                                                       bool wordsReversed) {
    auto packed = std::make_shared<PackedCells>();
    packed->bits = blockStateWidth(words.size(), size(), packing);
    packed->packing = packing;
    packed->wordsReversed = wordsReversed;
    packed->words = std::move(words);
    padTranslation(PackedCells::translationSlots(packed->bits, size()));
    packed->translation = translation;
    return packed;
}

BlockCell SectionPalette::singleCell() {
    padTranslation(1);
    return BlockCell{translation[0]};
}

}  // namespace chunk
