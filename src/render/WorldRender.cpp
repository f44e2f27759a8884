/*
 * Gathers region results in a map and, once they are all in, turns them into one picture.
 * renderImage first takes the rectangle around the regions that hold data, then hands the writer a
 * callback that builds any pixel row on request. The writer may run that callback on several
 * threads at once, so the map must not change until renderImage returns.
 */
#include "render/WorldRender.h"

#include "render/png/ImageWriter.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The regions of one row of regions, west to east; null where none is stored.
std::vector<const RegionRenderData*> regionRow(const WorldRender& world, const ImageRenderData& bounds,
                                               std::int32_t regionZ) {
    // Unsigned wrap-around keeps this right for negative coordinates: minX -3 and maxX -1 give 3.
    std::vector<const RegionRenderData*> row(static_cast<std::size_t>(bounds.maxX) - bounds.minX + 1, nullptr);
    for (std::int32_t x = bounds.minX; x <= bounds.maxX; ++x) {
        auto found = world.regions.find({x, regionZ});
        if (found != world.regions.end()) row[x - bounds.minX] = found->second.get();
    }
    return row;
}

} // namespace

void WorldRender::addRegion(std::shared_ptr<RegionRenderData> region) {
    if (!region || (region->pixels.empty() && region->chunkSlots.empty())) return;
    // Read before the move below, which may leave region null.
    glm::ivec2 key{region->x, region->z};
    regions.try_emplace(key, std::move(region));
}

void WorldRender::connectProgress(std::function<void(int)> callback) { settings->progress.connect(std::move(callback)); }

// A stored region may hold only the kind of data this layout does not draw; such a region must not
// widen the picture.
bool WorldRender::holdsData(const RegionRenderData& region) const {
    return settings->imageType == WholeDirect ? !region.chunkSlots.empty() : !region.pixels.empty();
}

bool WorldRender::findBounds(ImageRenderData& bounds) const {
    // Inverted limits let the first region set all four; with no region they stay inverted and
    // must not be used.
    bounds = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    bool found = false;
    for (const auto& [key, region] : regions) {
        if (!holdsData(*region)) continue;
        bounds.minX = std::min(bounds.minX, key.x);
        bounds.maxX = std::max(bounds.maxX, key.x);
        bounds.minZ = std::min(bounds.minZ, key.y);
        bounds.maxZ = std::max(bounds.maxZ, key.y);
        found = true;
    }
    return found;
}

WorldRender::ImageResult WorldRender::renderImage() {
    int scale = pixelsPerRegion(settings->imageType);
    ImageRenderData bounds;
    // A scale of 0 has to leave here, since the rows below divide by it.
    if (scale == 0 || !findBounds(bounds)) return ImageResult::NotNeeded;

    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!wholeImageSize(bounds, scale, width, height, problem)) return ImageResult::Failed;
    std::int32_t imageType = settings->imageType;
    auto produceRow = [&](std::uint32_t row, ImageRow& pixels) {
        // With scale 4 and minZ -3, picture row 9 is inner row 1 of the regions at z -1.
        const auto stored = regionRow(*this, bounds, bounds.minZ + static_cast<std::int32_t>(row / scale));
        for (std::size_t column = 0; column < stored.size(); ++column) {
            if (stored[column] == nullptr) continue;
            copyRegionRow(*stored[column], imageType, scale, row % scale,
                          pixels.pixels(static_cast<std::uint32_t>(column * scale), static_cast<std::uint32_t>(scale)),
                          settings->progress);
        }
        // Drawn after the regions so that it lies over them, and only at full size, as it is
        // placed in world pixels.
        if (settings->overlay && scale == regionPixels)
            settings->overlay->drawRow(pixels, std::int64_t(bounds.minZ) * regionPixels + row,
                                       std::int64_t(bounds.minX) * regionPixels);
    };
    ImageWriter writer = imageWriterFor(*settings, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                         settings->threads);
    return writer.write(settings->output, produceRow) ? ImageResult::Written : ImageResult::Failed;
}
