#pragma once
// A 16 x 16 x 16 cube of cells. The section with vertical index y covers block heights
// y * 16 to y * 16 + 15. Java stores its cells Y-major, Bedrock X-major.
//
// A section whose cells are all alike (most sections above ground name only air) keeps
// no cells at all: an empty `cells` stands for 4096 copies of `fill`. A Java section may
// arrive still packed (`packed`): its 4096 cells are unpacked when one is first read, so
// the sections under the surface, which a map rarely reads, cost only their copy. Every
// other section holds its 4096 cells. Read them through cell(), which knows all three
// forms. A packed section's first reads come straight from its words; only a section read
// more widely is unpacked. Since a read may unpack, one chunk is read by one thread at a
// time.

#include "chunk/BlockCell.h"
#include "chunk/PackedCells.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class SectionOrder : std::int32_t {
    YZX = 0,  // local (x, y, z) at y * 256 + z * 16 + x: the Java layout
    XZY = 1,  // local (x, y, z) at x * 256 + z * 16 + y: the Bedrock layout (any value but 0)
};

struct ChunkSection {
    static constexpr std::size_t cellCount = 4096;

    mutable std::vector<BlockCell> cells;  // empty: every cell is `fill`, unless packed
    BlockCell fill;
    mutable std::shared_ptr<const chunk::PackedCells> packed;  // set: cells not unpacked yet
    SectionOrder order = SectionOrder::YZX;
    std::int8_t y = 0;
    // Cells of a packed section read from its words so far. Unpacking costs about as much
    // as this many reads; a section read more often is unpacked.
    static constexpr std::uint16_t readsBeforeUnpacking = 1024;
    mutable std::uint16_t packedReads = 0;

    // Local coordinates are 0-15 each.
    std::size_t cellIndex(int x, int y, int z) const {
        if (order == SectionOrder::YZX) return static_cast<std::size_t>(y * 256 + z * 16 + x);
        return static_cast<std::size_t>(x * 256 + z * 16 + y);
    }

    bool uniform() const { return cells.empty() && !packed; }
    BlockCell cell(std::size_t index) const {
        if (!cells.empty()) return cells[index];
        if (packed) {
            if (packedReads < readsBeforeUnpacking) {
                ++packedReads;
                return BlockCell{packed->cellAt(index)};
            }
            unpack();
            return cells[index];
        }
        return fill;
    }
    // How many of the cells at local heights y, y - 1, ... 0 of column (x, z), `most` at
    // most, hold `block` before the first that does not, read as cell() reads them.
    int sameBlockDown(int x, int y, int z, std::uint16_t block, int most) const;
    // Gives a packed section its 4096 cells; other sections stay as they are.
    void unpack() const;
    // Gives a uniform or packed section its 4096 cells, for changing them one by one.
    void expand() {
        unpack();
        if (cells.empty()) cells.assign(cellCount, fill);
    }
};
