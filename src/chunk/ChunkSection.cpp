#include "chunk/ChunkSection.h"

void ChunkSection::unpack() const {
    if (!packed) return;
    cells.resize(cellCount);
    packed->unpackInto(chunk::PackedCells::Cells(cells.data(), cellCount));
    packed.reset();
}
