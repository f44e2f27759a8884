/*
 * Serves ranges of a table from one buffer, refilled from the file when a range is not wholly
 * inside it.
 */
#include "leveldb/TableFile.h"

#include <algorithm>

namespace LevelDB {

TableFile::TableFile(LevelFile& file, ReadBudget* budget, std::size_t readAhead)
    : file(file), budget(budget), readAhead(readAhead), fileSize(file.size()) {}

bool TableFile::read(std::uint64_t offset, std::size_t length, VectorView& bytes) {
    // Subtracting instead of adding avoids overflow: with 100 bytes, offset 90 and length 20 fail
    // because 20 > 10.
    if (offset > fileSize || length > fileSize - offset) return false;
    const bool inBuffer = offset >= bufferOffset && offset - bufferOffset <= buffered &&
                          length <= buffered - (offset - bufferOffset);
    if (!inBuffer) {
        const std::uint64_t ahead = std::min<std::uint64_t>(readAhead, fileSize - offset);
        const std::size_t wanted = std::max(length, static_cast<std::size_t>(ahead));
        reserve(wanted);
        bufferOffset = offset;
        // A short read leaves `buffered` small, so later ranges are sliced only from bytes that
        // arrived.
        buffered = file.readAt(offset, wanted, buffer.get());
        if (buffered < length) return false;
    }
    bytes = VectorView(buffer.get() + (offset - bufferOffset), length);
    return true;
}

void TableFile::reserve(std::size_t length) {
    buffered = 0;
    if (length <= capacity) return;
    // The old buffer goes before the larger one is allocated, so the two never coexist.
    buffer.reset();
    grant = ReadBudget::Grant();
    if (budget) grant = budget->take(length);
    buffer = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    capacity = length;
}

} // namespace LevelDB
