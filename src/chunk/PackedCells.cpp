#include "chunk/PackedCells.h"

#include "common/ByteOrder.h"

#include <algorithm>

namespace chunk {

namespace {

template <typename Emit>
std::size_t unpackWords(const PackedCells& packed, const std::vector<std::int64_t>& words, std::size_t capacity,
                        Emit emit) {
    switch (packed.packing) {
    case Packing::Spanning: return unpackEntries<Packing::Spanning>(words, packed.bits, capacity, emit);
    case Packing::HalfWord: return unpackEntries<Packing::HalfWord>(words, packed.bits, capacity, emit);
    case Packing::NonSpanning: break;
    }
    return unpackEntries<Packing::NonSpanning>(words, packed.bits, capacity, emit);
}

template <typename Emit> std::size_t unpackIn(const PackedCells& packed, std::size_t capacity, Emit emit) {
    if (!packed.wordsReversed) return unpackWords(packed, packed.words, capacity, emit);
    std::vector<std::int64_t> words(packed.words.size());
    std::transform(packed.words.begin(), packed.words.end(), words.begin(),
                   [](std::int64_t word) { return reverseBytes(word); });
    return unpackWords(packed, words, capacity, emit);
}

}  // namespace

void PackedCells::unpackInto(Cells cells) const {
    std::size_t decoded = 0;
    const std::uint32_t* toChunk = translation.data();
    if (bits <= widestTranslatedWidth) {
        // Every index of this width has a slot: no range check per cell.
        decoded = unpackIn(*this, cells.size(), [cells, toChunk](std::size_t i, std::uint64_t index) {
            cells[i].word = toChunk[index];
        });
    } else {
        const std::uint64_t outOfRange = translation.size() - 1;
        decoded = unpackIn(*this, cells.size(), [cells, toChunk, outOfRange](std::size_t i, std::uint64_t index) {
            cells[i].word = toChunk[std::min(index, outOfRange)];
        });
    }
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(decoded), cells.end(), BlockCell{translation[0]});
}

}  // namespace chunk
