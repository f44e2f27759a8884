/*
 * Builds a single callable from a list of pass names and runs it down the columns of a chunk.
 * composePipeline picks the cheapest form available: one fused function, a loop over function
 * pointers, or a loop over std::function. renderColumns recognises a fused function inside the
 * pipeline and hands it the whole chunk; other pipelines run column by column.
 */
#include "render/RenderPass.h"

#include "render/Relief.h"
#include "render/RenderPasses.h"

namespace {

// The passes as plain functions, when every one of them is one: a call through a pointer
// costs less than one through std::function, and the chain runs for every pixel.
bool plainFunctions(const std::vector<RenderPass>& passes, std::vector<PassFunction>& functions) {
    for (const RenderPass& pass : passes) {
        // target gives null for a pass that holds something else, such as the capturing lambdas of
        // "heightline" and "slice". One such pass sends the whole chain to the std::function loop.
        const PassFunction* function = pass.target<PassFunction>();
        if (function == nullptr || *function == nullptr) return false;
        functions.push_back(*function);
    }
    return true;
}

} // namespace

RenderPass composePipeline(const PassRegistry& registry, const std::vector<std::string>& names) {
    std::vector<RenderPass> passes;
    for (const std::string& name : names) {
        auto found = registry.find(name);
        if (found != registry.end()) passes.push_back(found->second);
    }
    std::vector<PassFunction> functions;
    if (plainFunctions(passes, functions)) {
        // Returned as a bare pointer, not wrapped in a lambda, because renderColumns looks for
        // exactly this type with target.
        if (PassFunction fused = fusedPasses(functions)) return fused;
        return [functions = std::move(functions)](RenderPassData& data) {
            for (PassFunction pass : functions) {
                // Checked before each pass, since any pass may move the cursor. In a column of
                // height 0, "default" sets y to -1 and chooses no colour, so the later passes are
                // skipped and the pixel stays transparent.
                if (data.position.y < 0.0f) return;
                pass(data);
            }
        };
    }
    return [passes = std::move(passes)](RenderPassData& data) {
        for (const RenderPass& pass : passes) {
            if (data.position.y < 0.0f) return;
            pass(data);
        }
    };
}

RGBA renderColumn(const RenderPass& pipeline, const Chunk& chunk, const std::vector<RGBA>& passColors,
                  int x, int z, OverCache* overCache, std::int16_t* height) {
    RenderPassData data{passColors, chunk, lookingDown,
                        glm::vec3(static_cast<float>(x), static_cast<float>(chunk.maxY()), static_cast<float>(z)), RGBA{},
                        overCache};
    pipeline(data);
    if (height) *height = reliefHeight(data.drawnY);
    return data.color;
}

void renderColumns(const RenderPass& pipeline, const Chunk& chunk, const std::vector<RGBA>& passColors,
                   OverCache* overCache, RGBA* pixels, std::int16_t* heights, const ColumnColors* columnColors) {
    if (const PassFunction* fused = pipeline.target<PassFunction>()) {
        if (ChunkPassFunction wholeChunk = chunkPasses(*fused)) {
            wholeChunk(chunk, passColors, overCache, pixels, heights, columnColors);
            return;
        }
    }
    if (columnColors) {
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) {
                const int i = x + z * 16;
                // passColors is a reference fixed when RenderPassData is built, so columns with
                // their own palettes each need a new one, which renderColumn creates.
                pixels[i] = renderColumn(pipeline, chunk, *(*columnColors)[i], x, z, overCache, heights ? heights + i : nullptr);
            }
        return;
    }
    const auto top = static_cast<float>(chunk.maxY());
    RenderPassData data{passColors, chunk, lookingDown, glm::vec3(0.0f), RGBA{}, overCache};
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            // The data object is shared by all columns here, and the passes change cursor and
            // colour, so both are set again before each run.
            data.position = glm::vec3(static_cast<float>(x), top, static_cast<float>(z));
            data.color = RGBA{};
            pipeline(data);
            pixels[x + z * 16] = data.color;
            if (heights) heights[x + z * 16] = reliefHeight(data.drawnY);
        }
}
