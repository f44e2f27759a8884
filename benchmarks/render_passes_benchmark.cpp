// Pixels per second of the render pass chain on a synthetic overworld chunk: stone up to
// height 60, a 3-block pond of water on top, a cave at 20..30, light in the cave.

#include "render/RenderPass.h"
#include "render/RenderPasses.h"
#include "render/RenderSetup.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Measures how fast whole pass chains turn chunk columns into pixels. Each registered benchmark
// hands its pass names to renderChunkPixels, which builds the chunk and composes the pipeline
// once, outside the timed loop, then renders all 256 columns per iteration. Palette entries stand
// in the order of the Block values, so the two must change together.
enum Block : std::uint16_t { Air, Stone, Water };
const std::vector<RGBA> palette = {{0, 0, 0, 0}, {125, 125, 125, 255}, {63, 118, 228, 179}};

Chunk overworldChunk() {
    Chunk chunk;
    // Sections -4 to 19 span heights -64 (-4 * 16) to 319 (19 * 16 + 15).
    for (int index = -4; index <= 19; ++index) {
        ChunkSection section;
        section.y = static_cast<std::int8_t>(index);
        section.cells.resize(ChunkSection::cellCount);
        for (int y = 0; y < 16; ++y) {
            int height = index * 16 + y;
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x) {
                    BlockCell& cell = section.cells[section.cellIndex(x, y, z)];
                    // Heights 20 to 30 and those above 63 match neither branch and keep the cell's
                    // initial block.
                    if (height <= 60 && (height < 20 || height > 30)) cell.setBlock(Stone);
                    else if (height > 60 && height <= 63) cell.setBlock(Water);
                    if (height >= 20 && height <= 30) cell.setBlockLight(7);
                }
        }
        chunk.addSection(std::move(section));
    }
    // One entry per column; 64 is one above the top water block at 63.
    std::vector<std::int32_t> heights(256, 64);
    chunk.setHeightMap(heights);
    return chunk;
}

void renderChunkPixels(benchmark::State& state, const std::vector<std::string>& passes) {
    Chunk chunk = overworldChunk();
    RenderPass pipeline = composePipeline(makePassRegistry(16, noSlice), passes);
    for (auto _ : state) {
        // Constructed inside the loop so that no iteration starts with entries cached by the
        // previous one.
        OverCache overCache; // one per chunk, as the chunk renderer keeps it
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x)
                benchmark::DoNotOptimize(renderColumn(pipeline, chunk, palette, x, z, &overCache));
    }
    // 16 * 16 columns per iteration make the reported items per second pixels per second.
    state.SetItemsProcessed(state.iterations() * 256);
    state.SetLabel("items = pixels");
}

void defaultBlend(benchmark::State& state) { renderChunkPixels(state, {"default", "blend"}); }
void everyBlockColourOption(benchmark::State& state) {
    renderChunkPixels(state, {"default", "cave", "blend", "heightmap", "heightline", "night"});
}
void colorRamp(benchmark::State& state) { renderChunkPixels(state, {"default", "opaque", "color"}); }

} // namespace

BENCHMARK(defaultBlend);
BENCHMARK(everyBlockColourOption);
BENCHMARK(colorRamp);
BENCHMARK_MAIN();
