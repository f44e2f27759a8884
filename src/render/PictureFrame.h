#pragma once
// The part of a whole-dimension picture that is written, and its scale. Positions are in
// the picture's own pixels counted from the world's origin: pixel p covers blocks
// [p x b, (p + 1) x b) with b = 512 / pixelsPerRegion (a block, a chunk or a region).
//
// Without an area the frame is the rectangle of the regions drawn; with one, the pixels
// covering the area, even where no region lies (those stay transparent). At scale N each
// written pixel averages the N x N pixels of the frame from its top-left corner on; at the
// right and bottom edges, pixels beyond the frame count as transparent.

#include "render/BlockArea.h"
#include "render/WholeImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct PictureFrame {
    std::int64_t left = 0; // the first column and row
    std::int64_t top = 0;
    std::int64_t width = 0; // at full size
    std::int64_t height = 0;
    int scale = 1;

    std::int64_t outputWidth() const { return (width + scale - 1) / scale; }
    std::int64_t outputHeight() const { return (height + scale - 1) / scale; }
};

// `bounds` are those of the regions drawn, `pixelsPerRegion` that of the type.
PictureFrame pictureFrame(const ImageRenderData& bounds, int pixelsPerRegion, const std::optional<BlockArea>& area,
                          int scale);

// The columns [first, end) of the frame that regions within `bounds` can fill, widened to
// whole groups of `frame.scale` columns; every other pixel is transparent. Scaled rows are
// averaged over these alone, so a vast area costs no more than the world in it.
std::pair<std::int64_t, std::int64_t> drawnColumns(const PictureFrame& frame, const ImageRenderData& bounds,
                                                   int pixelsPerRegion);

// False with the reason for the user in `problem` when the written picture would be too
// large.
bool pictureFits(const PictureFrame& frame, const ImageRenderData& bounds, bool hasArea, std::string& problem);

// x / unit rounded down, for any sign of x.
inline std::int64_t floorDivide(std::int64_t x, std::int64_t unit) {
    return x >= 0 ? x / unit : -((-x + unit - 1) / unit);
}
