#pragma once
// A table read from its open file one range at a time (TableSource.h). A range is read
// with the bytes after it, up to `readAhead` in all, into one buffer that later ranges
// inside it are sliced from, so consecutive data blocks cost one read between them. The buffer is
// the only table data held: a table whose index is damaged costs its footer and index,
// not the file, however large the file says it is. The buffer's bytes are taken from a
// budget shared by the run's readers, when one is given.

#include "leveldb/LevelFile.h"
#include "leveldb/ReadBudget.h"
#include "leveldb/TableSource.h"

#include <memory>

namespace LevelDB {

class TableFile : public TableSource {
public:
    static constexpr std::size_t defaultReadAhead = std::size_t{1} << 20;

    explicit TableFile(LevelFile& file, ReadBudget* budget = nullptr, std::size_t readAhead = defaultReadAhead);
    std::uint64_t size() const override { return fileSize; }
    bool read(std::uint64_t offset, std::size_t length, VectorView& bytes) override;
    // The most bytes of the table held at once so far.
    std::size_t heldBytes() const { return capacity; }

private:
    // Makes the buffer hold at least `length` bytes, for new contents.
    void reserve(std::size_t length);

    LevelFile& file;
    ReadBudget* budget;
    const std::size_t readAhead;
    std::uint64_t fileSize;
    ReadBudget::Grant grant; // covers the buffer's capacity
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t capacity = 0;
    std::uint64_t bufferOffset = 0;
    std::size_t buffered = 0;
};

} // namespace LevelDB
