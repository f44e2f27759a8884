#include "render/ChunkRenderData.h"

#include "render/ColorMath.h"

namespace {

// The heights of the pixels `from` draws, else those of `into`.
void mergeSide(std::vector<std::int16_t>& into, const std::vector<std::int16_t>& from) {
    if (into.size() != from.size()) return;
    for (std::size_t i = 0; i < into.size(); ++i)
        if (from[i] != noHeight) into[i] = from[i];
}

} // namespace

void mergeChunkResult(ChunkRenderData& into, const ChunkRenderData& from) {
    if (into.pixels.empty()) {
        into.pixels = from.pixels;
        into.border = from.border;
        return;
    }
    if (into.pixels.size() != from.pixels.size()) return;
    for (std::size_t i = 0; i < into.pixels.size(); ++i) into.pixels[i] = over(from.pixels[i], into.pixels[i], 128);
    if (into.border.side != from.border.side) return;
    mergeSide(into.border.west, from.border.west);
    mergeSide(into.border.north, from.border.north);
    mergeSide(into.border.east, from.border.east);
    mergeSide(into.border.south, from.border.south);
}
