#pragma once
// The layout of a whole-dimension picture (types Whole, WholeDirect, TinyChunk and
// TinyRegion): its bounds in regions, its size in pixels, and how one pixel row of it is
// copied out of a region result. Shared by the picture composed after the run
// (WorldRender.h) and the one written while the run goes on (WorldImageStream.h).

#include "common/Signal.h"
#include "render/ImageType.h"
#include "render/RegionRenderData.h"

#include <cstdint>
#include <string>

// Bounds of a whole image in region units.
struct ImageRenderData {
    std::int32_t minX = 0;
    std::int32_t minZ = 0;
    std::int32_t maxX = 0;
    std::int32_t maxZ = 0;
};

// Pixels a region covers along each side of the picture; 0 for the types that have no
// whole picture.
int pixelsPerRegion(std::int32_t imageType);

// The picture's size for `bounds`; false with the reason for the user in `problem` when
// it is too large to be written.
bool wholeImageSize(const ImageRenderData& bounds, int scale, std::int64_t& width, std::int64_t& height,
                    std::string& problem);

// Why a picture of `width` x `height` pixels spanning `bounds` is not written.
std::string imageTooLargeText(std::int64_t width, std::int64_t height, const ImageRenderData& bounds);

// Copies pixel row `inner` (0 .. scale - 1) of `region` to `destination`, which points at
// the region's first pixel in the picture row. WholeDirect emits `progress` with the chunks
// copied when the row is a chunk's first.
void copyRegionRow(const RegionRenderData& region, std::int32_t imageType, int scale, std::uint32_t inner,
                   RGBA* destination, Signal<int>& progress);
