#pragma once
// A 16 x 16 x 16 cube of cells. The section with vertical index y covers block heights
// y * 16 to y * 16 + 15. Java stores its cells Y-major, Bedrock X-major.
//
// A section whose cells are all alike (most sections above ground name only air) keeps
// no cells at all: an empty `cells` stands for 4096 copies of `fill`. Everything else
// holds its 4096 cells; read them through cell(), which knows both forms.

#include "chunk/BlockCell.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class SectionOrder : std::int32_t {
    YZX = 0,  // local (x, y, z) at y * 256 + z * 16 + x: the Java layout
    XZY = 1,  // local (x, y, z) at x * 256 + z * 16 + y: the Bedrock layout (any value but 0)
};

struct ChunkSection {
    static constexpr std::size_t cellCount = 4096;

    std::vector<BlockCell> cells;  // empty: every cell is `fill`
    BlockCell fill;
    SectionOrder order = SectionOrder::YZX;
    std::int8_t y = 0;

    // Local coordinates are 0-15 each.
    std::size_t cellIndex(int x, int y, int z) const {
        if (order == SectionOrder::YZX) return static_cast<std::size_t>(y * 256 + z * 16 + x);
        return static_cast<std::size_t>(x * 256 + z * 16 + y);
    }

    bool uniform() const { return cells.empty(); }
    const BlockCell& cell(std::size_t index) const { return cells.empty() ? fill : cells[index]; }
    // Gives a uniform section its 4096 cells, for changing them one by one.
    void expand() {
        if (cells.empty()) cells.assign(cellCount, fill);
    }
};
