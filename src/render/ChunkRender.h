#pragma once
// The chunk stage: one decoded chunk becomes a 16x16 block of pixels (or, for PerChunk,
// its own PNG file). Each pixel is the composed render-pass pipeline run once down the
// column from the chunk's top.

#include "chunk/Chunk.h"
#include "render/ChunkRenderData.h"
#include "render/RenderPass.h"
#include "render/RenderSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// With relief, PerChunk keeps the chunk's pixels like Whole: its picture is written once
// the chunks around it are drawn.
std::shared_ptr<ChunkRenderData> renderChunk(RenderSettings& settings, const Chunk& chunk, const RenderPass& pipeline);

// Writes the PNG of chunk (x, z) below the output folder, each pixel row from `row`;
// false when it could not be written.
bool writeChunkImage(const RenderSettings& settings, std::int32_t chunkX, std::int32_t chunkZ,
                     const std::function<void(std::uint32_t row, RGBA* line)>& row);

// Where PerChunk writes chunk (x, z), below the output folder: "r.A.B/chunk.C.D.png" with
// A, B the coordinates divided by 16 (rounded down) and C, D their remainders.
std::string chunkImageFolder(std::int32_t chunkX, std::int32_t chunkZ);
std::string chunkImageName(std::int32_t chunkX, std::int32_t chunkZ);
