/*
 * Works out which pixels of the dimension's picture are written, which of their columns can hold
 * anything, and whether the result is small enough. Frame positions are at full size; the scale
 * only enters when columns are grouped and when the output size is computed. All of it is 64-bit
 * arithmetic, so that large coordinates do not overflow before the size is checked.
 */
#include "render/PictureFrame.h"

#include "render/png/ImageWriter.h"

#include <fmt/format.h>

#include <algorithm>

PictureFrame pictureFrame(const ImageRenderData& bounds, int pixelsPerRegion, const std::optional<BlockArea>& area,
                          int scale) {
    PictureFrame frame;
    frame.scale = scale;
    if (area) {
        const std::int64_t blocksPerPixel = regionPixels / pixelsPerRegion;
        // Rounding down matters for negative blocks: with 16 blocks per pixel, an area from -20 to
        // 20 runs from pixel -2 to pixel 1, and the + 1 below makes that 4 pixels wide because
        // both ends are included.
        frame.left = floorDivide(area->minX, blocksPerPixel);
        frame.top = floorDivide(area->minZ, blocksPerPixel);
        frame.width = floorDivide(area->maxX, blocksPerPixel) - frame.left + 1;
        frame.height = floorDivide(area->maxZ, blocksPerPixel) - frame.top + 1;
    } else {
        frame.left = std::int64_t{bounds.minX} * pixelsPerRegion;
        frame.top = std::int64_t{bounds.minZ} * pixelsPerRegion;
        frame.width = (std::int64_t{bounds.maxX} - bounds.minX + 1) * pixelsPerRegion;
        frame.height = (std::int64_t{bounds.maxZ} - bounds.minZ + 1) * pixelsPerRegion;
    }
    return frame;
}

std::pair<std::int64_t, std::int64_t> drawnColumns(const PictureFrame& frame, const ImageRenderData& bounds,
                                                   int pixelsPerRegion) {
    // Both edges are relative to the frame's left column and may lie outside it; right is
    // exclusive.
    const std::int64_t left = std::int64_t{bounds.minX} * pixelsPerRegion - frame.left;
    const std::int64_t right = (std::int64_t{bounds.maxX} + 1) * pixelsPerRegion - frame.left;
    // Groups start at the frame's left edge. At scale 4, regions filling columns 5 to 9 give first
    // = 4 and end = 12, the latter cut to the frame's width.
    const std::int64_t first = std::max<std::int64_t>(floorDivide(left, frame.scale) * frame.scale, 0);
    const std::int64_t end = std::min((floorDivide(right - 1, frame.scale) + 1) * frame.scale, frame.width);
    // Regions wholly beside the frame would put end before first; this turns that into an empty
    // range.
    return {first, std::max(first, end)};
}

bool pictureFits(const PictureFrame& frame, const ImageRenderData& bounds, bool hasArea, std::string& problem) {
    const std::int64_t width = frame.outputWidth();
    const std::int64_t height = frame.outputHeight();
    // The limit applies to the scaled size, so a frame wider than it can still fit.
    if (width <= ImageWriter::largestSide && height <= ImageWriter::largestSide) return true;
    if (!hasArea) {
        problem = imageTooLargeText(width, height, bounds);
        if (frame.scale < 64) problem += ", or draw it smaller with --scale";
    } else {
        problem = fmt::format("Image of {} x {} pixels not written: the area is wider or higher than {} pixels; choose "
                              "a smaller area or a larger --scale",
                              width, height, ImageWriter::largestSide);
    }
    return false;
}
