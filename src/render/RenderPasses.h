#pragma once
// The named render passes:
//   "default"     the column's top block (from the height map)
//   "slice"       the block at min(cursor, slice height)
//   "cave"        the floor of the first cave below the cursor
//   "opaque"      any colour but black becomes fully opaque
//   "blend"       translucent colours blended with the blocks below them
//   "gray"        height as a gray level
//   "color"       height as a violet-blue-cyan-green-yellow-red ramp
//   "heightmap"   darker the deeper
//   "heightline"  a dark line every `heightline` blocks of height
//   "night"       darker the less block light lies above the cursor

#include "render/RenderPass.h"

PassRegistry makePassRegistry(int heightline, int slice);

using PassFunction = void (*)(RenderPassData&);
// One function doing what the chain of these registered passes does, for chains common
// enough to be worth it (the default picture's), else null.
PassFunction fusedPasses(const std::vector<PassFunction>& passes);

// A fused chain run over the 256 columns of a chunk, as renderColumns runs a pass.
using ChunkPassFunction = void (*)(const Chunk& chunk, const std::vector<RGBA>& passColors, OverCache* overCache,
                                   RGBA* pixels, std::int16_t* heights, const ColumnColors* columnColors);
// The whole-chunk form of a function fusedPasses returned, else null.
ChunkPassFunction chunkPasses(PassFunction fused);
