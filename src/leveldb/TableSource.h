#pragma once
// Where the bytes of a table come from. A table is read from its end inward: the footer,
// then the index block it points at, then the data blocks the index names, so a reader
// asks for a few ranges and never needs the whole file. A table file gives them read from
// disk (TableFile.h); a table already in memory gives slices of its image.

#include "common/VectorView.h"

#include <cstdint>

namespace LevelDB {

class TableSource {
public:
    virtual ~TableSource() = default;
    virtual std::uint64_t size() const = 0;
    // The `length` bytes at `offset`, valid until the next read; false when they lie past
    // the end or cannot be read.
    virtual bool read(std::uint64_t offset, std::size_t length, VectorView& bytes) = 0;
};

class TableImage : public TableSource {
public:
    explicit TableImage(VectorView image) : image(image) {}
    std::uint64_t size() const override { return image.size(); }
    bool read(std::uint64_t offset, std::size_t length, VectorView& bytes) override {
        if (offset > image.size() || length > image.size() - offset) return false;
        bytes = image.slice(static_cast<std::size_t>(offset), length);
        return true;
    }

private:
    VectorView image;
};

} // namespace LevelDB
