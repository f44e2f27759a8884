#pragma once
// Downscales a picture by a power of two as its rows stream past: `scale` consecutive rows
// of `width` pixels become one row of ceil(width / scale) pixels, each the average of
// scale x scale pixels by repeated 2 x 2 halving (PixelAverage.h). Only one pending row
// per halving level is kept, about twice a full row in all.

#include "render/RGBA.h"

#include <cstddef>
#include <vector>

// The scales a picture may be drawn at: 1, 2, 4, ... 64 pixels to one.
inline constexpr int largestPictureScale = 64;
inline bool isPictureScale(int scale) { return scale >= 1 && scale <= largestPictureScale && (scale & (scale - 1)) == 0; }

class RowHalving {
public:
    // `scale` is 1, 2, 4, ... 64.
    RowHalving(std::size_t width, int scale);

    // Adds the next row of `width` pixels. After every `scale` rows, returns the finished
    // output row (valid until the next call); otherwise null.
    const RGBA* add(const RGBA* row);
    // The width of the output rows.
    std::size_t outputWidth() const { return widths.back(); }

private:
    std::vector<std::size_t> widths;         // of the rows of each level, full size first
    std::vector<std::vector<RGBA>> pending;  // a row waiting for its partner, by level
    std::vector<bool> waiting;               // whether pending[level] holds one
    std::vector<std::vector<RGBA>> halved;   // the output of each halving, by level above 0
};
