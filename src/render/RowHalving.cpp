/*
 * Rows climb the levels like a carry in a binary counter: the first of a pair waits, the second is
 * averaged with it and moves up.
 */
#include "render/RowHalving.h"

#include "render/PixelAverage.h"

#include <algorithm>

RowHalving::RowHalving(std::size_t width, int scale) {
    widths.push_back(width);
    // Rounds odd widths up: width 5 at scale 4 gives 5, 3, 2.
    for (int level = 1; level < scale; level *= 2) widths.push_back((widths.back() + 1) / 2);
    const std::size_t levels = widths.size() - 1;
    pending.resize(levels);
    waiting.assign(levels, false);
    halved.resize(levels);
    for (std::size_t level = 0; level < levels; ++level) {
        pending[level].resize(widths[level]);
        halved[level].resize(widths[level + 1]);
    }
}

const RGBA* RowHalving::add(const RGBA* row) {
    for (std::size_t level = 0; level < pending.size(); ++level) {
        if (!waiting[level]) {
            // Copied, so the caller may reuse its buffer.
            std::copy_n(row, widths[level], pending[level].data());
            waiting[level] = true;
            return nullptr;
        }
        halveRows(pending[level].data(), row, widths[level], halved[level].data());
        waiting[level] = false;
        row = halved[level].data();
    }
    // At scale 1 there are no levels and this is the caller's own pointer.
    return row;
}
