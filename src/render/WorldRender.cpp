#include "render/WorldRender.h"

#include <fmt/format.h>

#include "render/ImageWriter.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

int pixelsPerRegion(std::int32_t imageType) {
    switch (imageType) {
    case Whole:
    case WholeDirect: return regionPixels;
    case TinyChunk: return regionChunks;
    case TinyRegion: return 1;
    default: return 0;
    }
}

// The regions of one row of regions, west to east; null where none is stored.
std::vector<const RegionRenderData*> regionRow(const WorldRender& world, const ImageRenderData& bounds,
                                               std::int32_t regionZ) {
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
    glm::ivec2 key{region->x, region->z};
    regions.try_emplace(key, std::move(region));
}

void WorldRender::connectProgress(std::function<void(int)> callback) { settings->progress.connect(std::move(callback)); }

bool WorldRender::holdsData(const RegionRenderData& region) const {
    return settings->imageType == WholeDirect ? !region.chunkSlots.empty() : !region.pixels.empty();
}

namespace {

// Common PNG readers (libpng by default) refuse pictures wider or higher than this.
constexpr std::int64_t maxImageSide = 1000000;

std::string tooLargeText(std::int64_t width, std::int64_t height, const ImageRenderData& bounds) {
    return fmt::format("Image of {} x {} pixels not written: it spans regions {} to {} across and {} to {} down, and "
                       "pictures larger than {} pixels a side cannot be written. A region file far from the others "
                       "stretches it: draw one picture per region with the type \"map\", or an overview with "
                       "\"tiny_region\"",
                       width, height, bounds.minX, bounds.maxX, bounds.minZ, bounds.maxZ, maxImageSide);
}

} // namespace

bool WorldRender::findBounds(ImageRenderData& bounds) const {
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
    if (scale == 0 || !findBounds(bounds)) return ImageResult::NotNeeded;

    std::int64_t width = (static_cast<std::int64_t>(bounds.maxX) - bounds.minX + 1) * scale;
    std::int64_t height = (static_cast<std::int64_t>(bounds.maxZ) - bounds.minZ + 1) * scale;
    if (width > maxImageSide || height > maxImageSide) {
        problem = tooLargeText(width, height, bounds);
        return ImageResult::Failed;
    }
    std::int32_t imageType = settings->imageType;
    Signal<int>& progress = settings->progress;

    auto produceRow = [&](std::uint32_t row, std::vector<RGBA>& pixels) {
        const auto stored = regionRow(*this, bounds, bounds.minZ + static_cast<std::int32_t>(row / scale));
        std::uint32_t inner = row % scale;
        for (std::size_t column = 0; column < stored.size(); ++column) {
            const RegionRenderData* region = stored[column];
            if (region == nullptr) continue;
            RGBA* destination = pixels.data() + column * scale;
            if (imageType == WholeDirect) {
                if (region->chunkSlots.size() < regionSlots) continue;
                int slotRow = static_cast<int>(inner / chunkPixels);
                int pixelRow = static_cast<int>(inner % chunkPixels);
                int copied = 0;
                for (int c = 0; c < regionChunks; ++c) {
                    const auto& block = region->chunkSlots[slotRow * regionChunks + c];
                    if (block.size() < chunkPixels * chunkPixels) continue;
                    std::copy_n(block.data() + pixelRow * chunkPixels, chunkPixels, destination + c * chunkPixels);
                    ++copied;
                }
                if (pixelRow == 0 && copied > 0) progress.emit(copied);
            } else if (region->pixels.size() >= static_cast<std::size_t>(scale) * scale) {
                std::copy_n(region->pixels.data() + static_cast<std::size_t>(inner) * scale, scale, destination);
            }
        }
    };
    ImageWriter writer(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), settings->threads);
    return writer.write(settings->output, produceRow) ? ImageResult::Written : ImageResult::Failed;
}
