#include "render/ChunkRenderData.h"

#include "render/ColorMath.h"

void mergeChunkResult(ChunkRenderData& into, const ChunkRenderData& from) {
    if (into.pixels.empty()) {
        into.pixels = from.pixels;
        return;
    }
    if (into.pixels.size() != from.pixels.size()) return;
    for (std::size_t i = 0; i < into.pixels.size(); ++i) into.pixels[i] = over(from.pixels[i], into.pixels[i], 128);
}
