#pragma once
// The result of rendering one chunk: its position and its pixels (256 for the layouts
// built from chunk pixel blocks, one for TinyChunk, none for PerChunk, TinyRegion or a
// chunk without a usable palette).

#include "render/RGBA.h"
#include "render/Relief.h"

#include <cstdint>
#include <vector>

struct ChunkRenderData {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::vector<RGBA> pixels;
    // PerChunk only: the chunk's own PNG could not be written.
    bool imageFailed = false;
    // With relief: the heights along the chunk's sides, whose west column and north row
    // pixels are shaded once the chunks beyond them are known (ReliefSeams.h).
    TileBorder border;
};

// Folds a second result for the same chunk into `into`: pixels of `from` are drawn on top.
void mergeChunkResult(ChunkRenderData& into, const ChunkRenderData& from);
