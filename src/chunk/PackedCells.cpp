#include "chunk/PackedCells.h"

#include <algorithm>

namespace chunk {

void PackedCells::unpackInto(Cells cells) const {
    std::size_t decoded = 0;
    const std::uint32_t* toChunk = translation.data();
    if (bits <= widestTranslatedWidth) {
        // Every index of this width has a slot: no range check per cell.
        auto emit = [cells, toChunk](std::size_t i, std::uint64_t index) { cells[i].word = toChunk[index]; };
        decoded = packing == Packing::Spanning ? unpackEntries<Packing::Spanning>(words, bits, cells.size(), emit)
                                               : unpackEntries<Packing::NonSpanning>(words, bits, cells.size(), emit);
    } else {
        const std::uint64_t outOfRange = translation.size() - 1;
        auto emit = [cells, toChunk, outOfRange](std::size_t i, std::uint64_t index) {
            cells[i].word = toChunk[std::min(index, outOfRange)];
        };
        decoded = packing == Packing::Spanning ? unpackEntries<Packing::Spanning>(words, bits, cells.size(), emit)
                                               : unpackEntries<Packing::NonSpanning>(words, bits, cells.size(), emit);
    }
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(decoded), cells.end(), BlockCell{translation[0]});
}

}  // namespace chunk
