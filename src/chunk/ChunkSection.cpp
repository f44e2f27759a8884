/*
 * Unpacks a section's cells and counts runs of one block down a column, whichever form the section
 * is in.
 */
#include "chunk/ChunkSection.h"

#include <algorithm>

void ChunkSection::unpack() const {
    if (!packed) return;
    cells.resize(cellCount);
    packed->unpackInto(chunk::PackedCells::Cells(cells.data(), cellCount));
    packed.reset();
}

int ChunkSection::sameBlockDown(int x, int y, int z, std::uint16_t block, int most) const {
    // Only y + 1 cells lie at or below y: y = 5 with most = 20 gives 6.
    const int reach = std::clamp(most, 0, y + 1);
    if (uniform()) return fill.block() == block ? reach : 0;
    const std::size_t top = cellIndex(x, y, z);
    const std::size_t step = order == SectionOrder::YZX ? 256 : 1;
    if (cells.empty() && packedReads < readsBeforeUnpacking) {
        // The whole reach is charged even when the run ends early.
        packedReads = static_cast<std::uint16_t>(packedReads + reach);
        return packed->sameBlockDown(top, step, reach, block);
    }
    // Once the packed reads are used up, the first cell() call here unpacks the section.
    int count = 0;
    while (count < reach && cell(top - static_cast<std::size_t>(count) * step).block() == block) ++count;
    return count;
}
