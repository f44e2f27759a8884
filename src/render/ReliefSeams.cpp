/*
 * Finishes relief where a pixel's west or north neighbour lies in another chunk or region. compose
 * shades the seams inside one region, stores its edge heights in the shared map and parks the
 * remaining work there as a closure. Under the mutex it collects the closures that this hand-over
 * made ready, with copies of the heights they need, and runs them after unlocking.
 */
#include "render/ReliefSeams.h"

#include <spdlog/spdlog.h>

#include <array>
#include <exception>
#include <utility>

namespace {

// The region's chunk results by slot; null where no chunk has relief pixels.
using Slots = std::array<ChunkRenderData*, regionSlots>;

// Accepts only chunks with a full set of pixels and a border of matching side, so the code using a
// slot can index both without checking sizes again.
Slots slotsOf(RegionChunks& chunks) {
    Slots slots{};
    for (const auto& chunk : chunks.chunks) {
        if (!chunk || chunk->pixels.size() != chunkPixels * chunkPixels || chunk->border.side() != chunkPixels) continue;
        ChunkRenderData*& slot = slots[static_cast<std::size_t>(chunkSlot(chunk->x, chunk->z))];
        // If two chunks claim one slot, the first keeps it.
        if (slot == nullptr) slot = chunk.get();
    }
    return slots;
}

// Takes coordinates local to the region, 0 to 31; unlike chunkSlot it does not mask them.
ChunkRenderData* slotAt(const Slots& slots, int chunkX, int chunkZ) {
    return slots[static_cast<std::size_t>(chunkZ * regionChunks + chunkX)];
}

// The region's border: each side from those of the chunks along it, noHeight where no chunk is.
TileBorder regionBorder(const Slots& slots) {
    TileBorder border;
    border.heights.assign(static_cast<std::size_t>(regionPixels) * 4, noHeight);
    constexpr int last = regionChunks - 1;
    for (int chunk = 0; chunk < regionChunks; ++chunk) {
        const std::pair<TileBorder::Side, const ChunkRenderData*> sides[] = {
            {TileBorder::West, slotAt(slots, 0, chunk)},
            {TileBorder::North, slotAt(slots, chunk, 0)},
            {TileBorder::East, slotAt(slots, last, chunk)},
            {TileBorder::South, slotAt(slots, chunk, last)},
        };
        // Chunk 3 along a side fills entries 48 to 63 of that side.
        for (const auto& [side, data] : sides)
            if (data != nullptr) std::copy_n(data->border.along(side), chunkPixels, border.along(side) + chunk * chunkPixels);
    }
    return border;
}

} // namespace

TileBorder shadeChunkSeams(RegionChunks& chunks) {
    const Slots slots = slotsOf(chunks);
    for (int chunkZ = 0; chunkZ < regionChunks; ++chunkZ)
        for (int chunkX = 0; chunkX < regionChunks; ++chunkX) {
            ChunkRenderData* chunk = slotAt(slots, chunkX, chunkZ);
            if (chunk == nullptr) continue;
            TilesBeyond beyond;
            if (const ChunkRenderData* west = chunkX > 0 ? slotAt(slots, chunkX - 1, chunkZ) : nullptr)
                beyond.westEast = west->border.along(TileBorder::East);
            if (const ChunkRenderData* north = chunkZ > 0 ? slotAt(slots, chunkX, chunkZ - 1) : nullptr)
                beyond.northSouth = north->border.along(TileBorder::South);
            // A side on the region's edge is passed as not known. For chunk (0, 5) the north row
            // is shaded here from x = 1; its corner is left to shadeRegionSides, which reaches it
            // as z = 80 of the region's west column. A chunk absent inside the region counts as
            // known with null heights, so its term is 0.
            shadeTileSides([chunk](int x, int z) { return &chunk->pixels[static_cast<std::size_t>(z * chunkPixels + x)]; },
                           chunk->border, beyond, chunkX > 0, chunkZ > 0);
        }
    return regionBorder(slots);
}

void shadeRegionSides(RegionChunks& chunks, const TileBorder& own, const TilesBeyond& beyond) {
    const Slots slots = slotsOf(chunks);
    // Maps a region pixel to its chunk: x = 35 is column 3 of chunk 2.
    auto pixelAt = [&slots](int x, int z) -> RGBA* {
        ChunkRenderData* chunk = slotAt(slots, x / chunkPixels, z / chunkPixels);
        return chunk ? &chunk->pixels[static_cast<std::size_t>((z % chunkPixels) * chunkPixels + x % chunkPixels)]
                     : nullptr;
    };
    shadeTileSides(pixelAt, own, beyond, true, true);
}

ReliefSeams::ReliefSeams(const std::vector<glm::ivec2>& coordinates) {
    for (glm::ivec2 at : coordinates) regions.try_emplace(at);
    // Needs the complete map, hence the second loop. With (1, 0) and (0, 1) also in the run,
    // region (0, 0) has two readers.
    for (auto& [at, region] : regions)
        region.readersLeft = static_cast<int>(regions.count({at.x + 1, at.y}) + regions.count({at.x, at.y + 1}));
}

void ReliefSeams::compose(glm::ivec2 at, const std::shared_ptr<RegionChunks>& chunks, std::function<void()> compose) {
    // Touches only this region's chunks, so it runs before the lock is taken.
    TileBorder own = shadeChunkSeams(*chunks);
    std::vector<Ready> ready;
    {
        std::lock_guard lock(mutex);
        Region& region = regions[at];
        region.composed = true;
        region.east.assign(own.along(TileBorder::East), own.along(TileBorder::East) + regionPixels);
        region.south.assign(own.along(TileBorder::South), own.along(TileBorder::South) + regionPixels);
        // The closure shares ownership of the chunks, keeping them alive while it waits. It also
        // takes own by move, so the east and south heights must be copied out first.
        region.waiting = [chunks, own = std::move(own), compose = std::move(compose)](const TilesBeyond& beyond) {
            shadeRegionSides(*chunks, own, beyond);
            compose();
        };
        // This hand-over can complete the wait of three regions: this one, the one to the east and
        // the one to the south.
        takeIfReady(at, ready);
        takeIfReady({at.x + 1, at.y}, ready);
        takeIfReady({at.x, at.y + 1}, ready);
    }
    // Runs without the lock so other threads can hand over regions meanwhile. Each Ready owns its
    // height copies, so the pointers stay valid whatever happens to the map.
    for (Ready& next : ready) {
        try {
            next.finish({next.west ? next.westEast.data() : nullptr, next.north ? next.northSouth.data() : nullptr});
        } catch (const std::exception& error) {
            // A failed composition is logged and the remaining ones still run.
            spdlog::error("Region relief: {}", error.what());
        }
    }
}

// The caller must hold the mutex.
void ReliefSeams::takeIfReady(glm::ivec2 at, std::vector<Ready>& ready) {
    auto found = regions.find(at);
    if (found == regions.end() || !found->second.waiting) return;
    for (glm::ivec2 neighbour : {glm::ivec2{at.x - 1, at.y}, glm::ivec2{at.x, at.y - 1}}) {
        auto other = regions.find(neighbour);
        if (other != regions.end() && !other->second.composed) return;
    }
    Ready next;
    // Emptying waiting means a region is taken once, which also keeps the readersLeft counts of
    // its neighbours right.
    next.finish = std::exchange(found->second.waiting, nullptr);
    next.west = readNeighbour({at.x - 1, at.y}, &Region::east, next.westEast);
    next.north = readNeighbour({at.x, at.y - 1}, &Region::south, next.northSouth);
    ready.push_back(std::move(next));
}

bool ReliefSeams::readNeighbour(glm::ivec2 at, const std::vector<std::int16_t> Region::*side,
                                std::vector<std::int16_t>& into) {
    auto found = regions.find(at);
    if (found == regions.end()) return false;
    Region& region = found->second;
    into = region.*side;
    if (region.readersLeft > 0 && --region.readersLeft == 0) {
        // The copy above must come first. Swapping with an empty vector releases the memory, which
        // clear() would keep.
        std::vector<std::int16_t>().swap(region.east);
        std::vector<std::int16_t>().swap(region.south);
    }
    return into.size() == static_cast<std::size_t>(regionPixels);
}

void ReliefSeams::dropWaiting() {
    // Declared outside the locked block so that the closures, and any chunks they alone hold, are
    // destroyed after the mutex is released.
    std::vector<Finish> dropped;
    {
        std::lock_guard lock(mutex);
        for (auto& [at, region] : regions)
            if (region.waiting) dropped.push_back(std::exchange(region.waiting, nullptr));
    }
}
