/*
 * Turns the collected chunk results of one region into a single result, in the form the image type
 * calls for. Chunks may arrive in any order, because each is placed by its own coordinates. Types
 * that write files report a failure through imageFailed, while the others hand pixels on in the
 * result. Renders that move pixel lists out leave the chunks without them, so renderRegion is
 * meant to run once per filled set.
 */
#include "render/RegionChunks.h"

#include "common/Path.h"
#include "render/ChunkRender.h"
#include "render/PictureBackground.h"
#include "render/png/ImageWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

constexpr RGBA opaqueRed{255, 0, 0, 255};

using SlotPixels = std::vector<std::vector<RGBA>>;

// Moves every non-empty pixel list into its slot; returns how many there were.
int moveIntoSlots(std::vector<std::shared_ptr<ChunkRenderData>>& chunks, SlotPixels& slots) {
    int filled = 0;
    for (auto& chunk : chunks) {
        // Null entries and chunks without pixels leave their slot empty, which the row copy later
        // skips.
        if (!chunk || chunk->pixels.empty()) continue;
        slots[chunkSlot(chunk->x, chunk->z)] = std::move(chunk->pixels);
        ++filled;
    }
    return filled;
}

// Row r of a 512-pixel-wide picture built from slot pixel blocks.
void copySlotRow(const SlotPixels& slots, int slotRow, int pixelRow, RGBA* destination) {
    for (int column = 0; column < regionChunks; ++column) {
        const auto& block = slots[slotRow * regionChunks + column];
        // A slot without a full square of pixels is passed over, so its part of the row keeps what
        // it held.
        if (block.size() < chunkPixels * chunkPixels) continue;
        std::copy_n(block.data() + pixelRow * chunkPixels, chunkPixels, destination + column * chunkPixels);
    }
}

// Row `row` of a region's own picture, transparent outside the area when there is one.
void copyRegionImageRow(const SlotPixels& slots, std::uint32_t row, glm::ivec2 region,
                        const std::optional<BlockArea>& area, ImageRow& pixels) {
    const int slotRow = static_cast<int>(row / chunkPixels);
    const int pixelRow = static_cast<int>(row % chunkPixels);
    if (!area) return copySlotRow(slots, slotRow, pixelRow, pixels.all());
    // The region's y component holds its z coordinate; the sum is the block row this pixel row
    // shows.
    const std::int64_t z = std::int64_t{region.y} * regionPixels + row;
    if (z < area->minZ || z > area->maxZ) return;
    const std::int64_t regionLeft = std::int64_t{region.x} * regionPixels;
    // The area's columns relative to this region, end exclusive. For an area from x = 100 to 700,
    // region 0 gets 100 to 512 and region 1 gets 0 to 700 - 512 + 1 = 189.
    const auto first = static_cast<std::uint32_t>(std::max<std::int64_t>(area->minX - regionLeft, 0));
    const auto end = static_cast<std::uint32_t>(std::min<std::int64_t>(area->maxX - regionLeft + 1, regionPixels));
    // The full line goes through a buffer so that only the columns inside the area are touched in
    // the target row.
    std::vector<RGBA> line(regionPixels);
    copySlotRow(slots, slotRow, pixelRow, line.data());
    std::copy(line.begin() + first, line.begin() + end, pixels.pixels(first, end - first));
}

// The chunk pictures that waited for their neighbours' relief; true when all were written.
bool writeChunkImages(const RenderSettings& settings, const std::vector<std::shared_ptr<ChunkRenderData>>& chunks) {
    bool written = true;
    for (const auto& chunk : chunks) {
        if (!chunk || chunk->pixels.size() < chunkPixels * chunkPixels) continue;
        // The write stands on the right of &=, so it runs for each remaining chunk even after one
        // has failed.
        written &= writeChunkImage(settings, chunk->x, chunk->z, [&chunk](std::uint32_t row, RGBA* line) {
            std::copy_n(chunk->pixels.data() + row * chunkPixels, chunkPixels, line);
        });
    }
    return written;
}

} // namespace

std::string regionImageName(std::int32_t regionX, std::int32_t regionZ) {
    return fmt::format("r.{}.{}.png", regionX, regionZ);
}

std::shared_ptr<RegionRenderData> RegionChunks::renderRegion(std::int32_t regionX, std::int32_t regionZ) {
    auto result = std::make_shared<RegionRenderData>();
    result->x = regionX;
    result->z = regionZ;
    // Handled before the check for chunks, as this type needs none: a region with no chunk results
    // still gets its pixel.
    if (settings->imageType == TinyRegion) {
        result->pixels.assign(1, opaqueRed);
        return result;
    }
    if (chunks.empty()) return result;
    int composed = static_cast<int>(chunks.size());

    switch (settings->imageType) {
    case PerRegion: {
        SlotPixels slots(regionSlots);
        // When no chunk had pixels, no file is written and no progress is reported.
        if (moveIntoSlots(chunks, slots) == 0) break;
        ImageWriter writer = imageWriterFor(*settings, regionPixels, regionPixels);
        // The order within a row is chunk pixels, then the overlay, then the background, which
        // withBackground adds around this function. The overlay must come before the background,
        // as the grid tells map from empty space by transparency.
        auto produceRow = [&](std::uint32_t row, ImageRow& pixels) {
            copyRegionImageRow(slots, row, {regionX, regionZ}, settings->area, pixels);
            if (settings->overlay)
                settings->overlay->drawRow(pixels, std::int64_t(regionZ) * regionPixels + row,
                                           std::int64_t(regionX) * regionPixels);
        };
        bool written = writer.write(joinPath(settings->output, regionImageName(regionX, regionZ)),
                                    withBackground(produceRow, settings->background));
        result->imageFailed = !written;
        settings->progress.emit(composed);
        break;
    }
    case Whole:
    case Web:
        // The buffer starts transparent, so chunks that are absent or lack a full pixel square
        // stay see-through.
        result->pixels.assign(static_cast<std::size_t>(regionPixels) * regionPixels, RGBA{});
        for (const auto& chunk : chunks) {
            if (!chunk || chunk->pixels.size() < chunkPixels * chunkPixels) continue;
            // The mask gives the position inside the region for negative coordinates too: chunk x
            // = -1 becomes 31, the last column. Chunk (-1, 2) therefore starts at 2 x 16 x 512 +
            // 31 x 16 = 16880.
            RGBA* corner = result->pixels.data() + static_cast<std::size_t>(chunk->z & 31) * chunkPixels * regionPixels +
                           (chunk->x & 31) * chunkPixels;
            for (int row = 0; row < chunkPixels; ++row)
                std::copy_n(chunk->pixels.data() + row * chunkPixels, chunkPixels, corner + row * regionPixels);
        }
        settings->progress.emit(composed);
        break;
    case WholeDirect:
        // The slots must be sized first, because moveIntoSlots assigns by index and does not grow
        // the list.
        result->chunkSlots.resize(regionSlots);
        moveIntoSlots(chunks, result->chunkSlots);
        break;
    case PerChunk:
        // Without relief there are no waiting pictures, so neither a write nor progress happens
        // here.
        if (!settings->relief) break;
        result->imageFailed = !writeChunkImages(*settings, chunks);
        settings->progress.emit(composed);
        break;
    case TinyChunk:
        // One pixel per slot, taken from the first pixel of each chunk that has one; the other
        // slots stay transparent.
        result->pixels.assign(regionSlots, RGBA{});
        for (const auto& chunk : chunks)
            if (chunk && !chunk->pixels.empty()) result->pixels[chunkSlot(chunk->x, chunk->z)] = chunk->pixels.front();
        settings->progress.emit(composed);
        break;
    default:
        break;
    }
    return result;
}
