#include "render/RegionChunks.h"

#include "common/Path.h"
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
        if (block.size() < chunkPixels * chunkPixels) continue;
        std::copy_n(block.data() + pixelRow * chunkPixels, chunkPixels, destination + column * chunkPixels);
    }
}

} // namespace

std::string regionImageName(std::int32_t regionX, std::int32_t regionZ) {
    return fmt::format("r.{}.{}.png", regionX, regionZ);
}

std::shared_ptr<RegionRenderData> RegionChunks::renderRegion(std::int32_t regionX, std::int32_t regionZ) {
    auto result = std::make_shared<RegionRenderData>();
    result->x = regionX;
    result->z = regionZ;
    if (settings->imageType == TinyRegion) {
        result->pixels.assign(1, opaqueRed);
        return result;
    }
    if (chunks.empty()) return result;
    int composed = static_cast<int>(chunks.size());

    switch (settings->imageType) {
    case PerRegion: {
        SlotPixels slots(regionSlots);
        if (moveIntoSlots(chunks, slots) == 0) break;
        ImageWriter writer = imageWriterFor(*settings, regionPixels, regionPixels);
        bool written = writer.write(joinPath(settings->output, regionImageName(regionX, regionZ)),
                                    [&slots](std::uint32_t row, ImageRow& pixels) {
                                        copySlotRow(slots, static_cast<int>(row / 16), static_cast<int>(row & 15),
                                                    pixels.all());
                                    });
        result->imageFailed = !written;
        settings->progress.emit(composed);
        break;
    }
    case Whole:
    case Web:
        result->pixels.assign(static_cast<std::size_t>(regionPixels) * regionPixels, RGBA{});
        for (const auto& chunk : chunks) {
            if (!chunk || chunk->pixels.size() < chunkPixels * chunkPixels) continue;
            RGBA* corner = result->pixels.data() + static_cast<std::size_t>(chunk->z & 31) * chunkPixels * regionPixels +
                           (chunk->x & 31) * chunkPixels;
            for (int row = 0; row < chunkPixels; ++row)
                std::copy_n(chunk->pixels.data() + row * chunkPixels, chunkPixels, corner + row * regionPixels);
        }
        settings->progress.emit(composed);
        break;
    case WholeDirect:
        result->chunkSlots.resize(regionSlots);
        moveIntoSlots(chunks, result->chunkSlots);
        break;
    case TinyChunk:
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
