#pragma once
// A map pixel is the view straight down one block column of a chunk. Its colour comes
// from a chain of small named passes that read the chunk, move a cursor down the column
// and change the pixel colour. The chain stops as soon as the cursor is below height 0.

#include "chunk/Chunk.h"
#include "render/OverCache.h"
#include "render/RGBA.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The direction of every view: straight down, (0, -1, 0).
inline const glm::vec3 lookingDown(0.0f, -1.0f, 0.0f);

struct RenderPassData {
    // Colour of each palette entry of the chunk; blocks are looked up by palette index.
    const std::vector<RGBA>& passColors;
    const Chunk& chunk;
    // Always lookingDown.
    const glm::vec3& direction;
    // x and z: the column inside the chunk (0-15); y: the cursor height.
    glm::vec3 position;
    // The pixel, transparent black when the chain starts.
    RGBA color{};
    // Optional, shared by the pixels of one chunk: remembers what "blend" composited.
    OverCache* overCache = nullptr;
    // The height of the block whose colour the pixel shows, set by the passes that choose
    // it ("default", "slice", "cave"): the height that shaded relief reads.
    float drawnY = 0.0f;
};

using RenderPass = std::function<void(RenderPassData&)>;
using PassRegistry = std::map<std::string, RenderPass>;

// One pass running the named passes in order; unknown names are skipped.
RenderPass composePipeline(const PassRegistry& registry, const std::vector<std::string>& names);

// Runs `pipeline` for the column (x, z) from the top of the chunk and returns the pixel.
// The same `overCache` may serve every column of the chunk. With `height`, the drawn
// block's height too (reliefHeight, Relief.h).
RGBA renderColumn(const RenderPass& pipeline, const Chunk& chunk, const std::vector<RGBA>& passColors,
                  int x, int z, OverCache* overCache = nullptr, std::int16_t* height = nullptr);
// The palette colours of each column, [x + z * 16], where columns differ (biome tints).
using ColumnColors = std::array<const std::vector<RGBA>*, 256>;
// The same for all 256 columns, into pixels[x + z * 16]; with `heights`, the drawn
// block's height of each column too (reliefHeight, Relief.h); with `columnColors`, each
// column drawn with its own palette colours instead of `passColors`.
void renderColumns(const RenderPass& pipeline, const Chunk& chunk, const std::vector<RGBA>& passColors,
                   OverCache* overCache, RGBA* pixels, std::int16_t* heights = nullptr,
                   const ColumnColors* columnColors = nullptr);
