/*
 * Builds a section's PackedCells from its raw words and the palette collected by add(): the
 * array's length gives the width, and the width gives the number of translation slots.
 */
#include "chunk/SectionPalette.h"

#include <algorithm>

namespace chunk {

namespace {

constexpr std::size_t ambiguousWords = 820;  // 4096 entries of 11 or of 12 bits, 5 per word
constexpr std::size_t widestElevenBitPalette = 2048;

}  // namespace

unsigned blockStateWidth(std::size_t words, std::size_t paletteSize, Packing packing) {
    // 820 words give 820 * 64 / 4096 = 12 by length alone, so the palette's size has to decide.
    if (packing == Packing::NonSpanning && words == ambiguousWords && paletteSize <= widestElevenBitPalette)
        return 11;
    return packedWidth(words, ChunkSection::cellCount);
}

void SectionPalette::padTranslation(std::size_t slots) {
    if (translation.size() < slots) translation.resize(slots, Chunk::noPaletteEntry);
}

std::shared_ptr<const PackedCells> SectionPalette::pack(std::span<const std::int64_t> words, Packing packing,
                                                       bool wordsReversed) {
    std::shared_ptr<PackedCells> packed = pool != nullptr ? pool->take() : std::make_shared<PackedCells>();
    packed->bits = blockStateWidth(words.size(), size(), packing);
    packed->packing = packing;
    packed->wordsReversed = wordsReversed;
    packed->words.assign(words.begin(), words.end());
    // Must follow the width's calculation: padding makes size() larger, so clear() has to come
    // before the next section's names.
    padTranslation(PackedCells::translationSlots(packed->bits, size()));
    packed->translation.assign(translation.begin(), translation.end());
    return packed;
}

BlockCell SectionPalette::singleCell() {
    // An empty palette thus yields noPaletteEntry.
    padTranslation(1);
    return BlockCell{translation[0]};
}

}  // namespace chunk
