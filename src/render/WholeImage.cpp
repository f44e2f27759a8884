/*
 * Turns region bounds into picture dimensions and copies single pixel rows out of finished region
 * results. pixelsPerRegion supplies the scale the other functions take, wholeImageSize refuses
 * pictures beyond the side limit, and copyRegionRow fetches one row from the region's flat pixels
 * or, for WholeDirect, straight from its chunk blocks. Missing data leaves the destination as it
 * was, so the caller must have cleared it.
 */
#include "render/WholeImage.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Common PNG readers (libpng by default) refuse pictures wider or higher than this.
constexpr std::int64_t maxImageSide = 1000000;

} // namespace

std::string imageTooLargeText(std::int64_t width, std::int64_t height, const ImageRenderData& bounds) {
    return fmt::format("Image of {} x {} pixels not written: it spans regions {} to {} across and {} to {} down, and "
                       "pictures larger than {} pixels a side cannot be written. A region file far from the others "
                       "stretches it: draw one picture per region with the type \"map\", or an overview with "
                       "\"tiny_region\"",
                       width, height, bounds.minX, bounds.maxX, bounds.minZ, bounds.maxZ, maxImageSide);
}

namespace {

void copyChunkRows(const RegionRenderData& region, std::uint32_t inner, RGBA* destination, Signal<int>& progress) {
    if (region.chunkSlots.size() < regionSlots) return;
    // Splits the row into a row of chunks and a row inside them: if chunkPixels is 16, inner 35
    // gives slotRow 2 and pixelRow 3.
    int slotRow = static_cast<int>(inner / chunkPixels);
    int pixelRow = static_cast<int>(inner % chunkPixels);
    int copied = 0;
    for (int c = 0; c < regionChunks; ++c) {
        const auto& block = region.chunkSlots[slotRow * regionChunks + c];
        // An empty or short block is a chunk without pixels; its stretch of the row is left
        // untouched and it is not counted as progress.
        if (block.size() < chunkPixels * chunkPixels) continue;
        std::copy_n(block.data() + pixelRow * chunkPixels, chunkPixels, destination + c * chunkPixels);
        ++copied;
    }
    if (pixelRow == 0 && copied > 0) progress.emit(copied);
}

} // namespace

int pixelsPerRegion(std::int32_t imageType) {
    switch (imageType) {
    case Whole:
    case WholeDirect: return regionPixels;
    case TinyChunk: return regionChunks;
    case TinyRegion: return 1;
    default: return 0;
    }
}

bool wholeImageSize(const ImageRenderData& bounds, int scale, std::int64_t& width, std::int64_t& height,
                    std::string& problem) {
    // Bounds are inclusive, hence the + 1: minX -1 and maxX 1 at scale 512 give 3 * 512 = 1536
    // pixels. The cast comes before the subtraction because the span of two 32-bit values can
    // overflow 32 bits.
    width = (static_cast<std::int64_t>(bounds.maxX) - bounds.minX + 1) * scale;
    height = (static_cast<std::int64_t>(bounds.maxZ) - bounds.minZ + 1) * scale;
    if (width <= maxImageSide && height <= maxImageSide) return true;
    problem = imageTooLargeText(width, height, bounds);
    return false;
}

void copyRegionRow(const RegionRenderData& region, std::int32_t imageType, int scale, std::uint32_t inner,
                   RGBA* destination, Signal<int>& progress) {
    if (imageType == WholeDirect) {
        copyChunkRows(region, inner, destination, progress);
    } else if (region.pixels.size() >= static_cast<std::size_t>(scale) * scale) {
        std::copy_n(region.pixels.data() + static_cast<std::size_t>(inner) * scale, scale, destination);
    }
}
