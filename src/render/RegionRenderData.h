#pragma once
// The result of composing the chunks of one region (32x32 chunks).

#include "render/RGBA.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

inline constexpr int regionChunks = 32;
inline constexpr int regionSlots = regionChunks * regionChunks;
inline constexpr int chunkPixels = 16;
inline constexpr int regionPixels = regionChunks * chunkPixels;

// A chunk's slot inside its region: row-major by local z, then local x.
inline int chunkSlot(std::int32_t chunkX, std::int32_t chunkZ) { return (chunkZ & 31) * 32 + (chunkX & 31); }
// The region holding a chunk.
inline glm::ivec2 regionOfChunk(glm::ivec2 chunk) { return {chunk.x >> 5, chunk.y >> 5}; }

struct RegionRenderData {
    std::int32_t x = 0;
    std::int32_t z = 0;
    // Whole: 512x512 row-major; TinyChunk: 32x32; TinyRegion: one pixel; otherwise empty.
    std::vector<RGBA> pixels;
    // WholeDirect: the 256 pixels of each chunk by slot (empty lists for missing chunks).
    std::vector<std::vector<RGBA>> chunkSlots;
    // PerRegion only: the region's PNG could not be written.
    bool imageFailed = false;
};
