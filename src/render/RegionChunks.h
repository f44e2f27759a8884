#pragma once
// The chunk results of one region, composed into the region result of the job's layout:
// PerRegion writes the region's own PNG, Whole and Web a 512x512 buffer, WholeDirect keeps
// the chunks' pixel blocks by slot, TinyChunk one pixel per chunk, TinyRegion one red pixel;
// PerChunk writes the pictures of chunks that kept their pixels for relief.

#include "render/ChunkRenderData.h"
#include "render/RegionRenderData.h"
#include "render/RenderSettings.h"

#include <memory>
#include <vector>

struct RegionChunks {
    explicit RegionChunks(std::shared_ptr<RenderSettings> settings) : settings(std::move(settings)) {
        chunks.reserve(regionSlots);
    }

    // Pixel lists are moved out of the chunk results for PerRegion and WholeDirect.
    std::shared_ptr<RegionRenderData> renderRegion(std::int32_t regionX, std::int32_t regionZ);

    std::vector<std::shared_ptr<ChunkRenderData>> chunks;
    std::shared_ptr<RenderSettings> settings;
};

// The file name of region (x, z): "r.X.Z.png".
std::string regionImageName(std::int32_t regionX, std::int32_t regionZ);
