/*
 * Joins two results for the same chunk, keeping the relief heights in step with the pixels.
 */
#include "render/ChunkRenderData.h"

#include "render/ColorMath.h"

void mergeChunkResult(ChunkRenderData& into, const ChunkRenderData& from) {
    if (into.pixels.empty()) {
        // Only pixels and border are taken over; x, z and imageFailed of `into` stay as they are.
        into.pixels = from.pixels;
        into.border = from.border;
        return;
    }
    if (into.pixels.size() != from.pixels.size()) return;
    // Weight 128 leaves the lower colour unscaled.
    for (std::size_t i = 0; i < into.pixels.size(); ++i) into.pixels[i] = over(from.pixels[i], into.pixels[i], 128);
    // The heights of the pixels `from` draws, else those of `into`.
    if (into.border.heights.size() != from.border.heights.size()) return;
    for (std::size_t i = 0; i < into.border.heights.size(); ++i)
        if (from.border.heights[i] != noHeight) into.border.heights[i] = from.border.heights[i];
}
