/*
 * Remembers chunks as one bit each, grouped by region, and tells whether a chunk has none beside
 * it. The answer depends on what has been added so far, so all chunks must be added before
 * isLonely is asked.
 */
#include "render/LonelyFilter.h"

#include "render/RegionRenderData.h"

#include <cstdint>
#include <limits>

namespace {

std::size_t bitOf(glm::ivec2 chunk) { return static_cast<std::size_t>(chunkSlot(chunk.x, chunk.y)); }

} // namespace

// The index operator creates the region's empty bit set on first use; adding a chunk twice changes
// nothing.
void LonelyFilter::add(glm::ivec2 coordinate) { chunks[regionOfChunk(coordinate)].set(bitOf(coordinate)); }

bool LonelyFilter::has(glm::ivec2 coordinate) const {
    const auto region = chunks.find(regionOfChunk(coordinate));
    return region != chunks.end() && region->second.test(bitOf(coordinate));
}

// A damaged file may name a chunk at the very end of the coordinate range, which has no
// neighbour beyond it.
bool LonelyFilter::hasNeighbour(glm::ivec2 coordinate, int dx, int dz) const {
    // In 64 bits, as 2147483647 + 1 would overflow an int.
    const std::int64_t x = std::int64_t{coordinate.x} + dx;
    const std::int64_t z = std::int64_t{coordinate.y} + dz;
    constexpr std::int64_t least = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    if (x < least || x > most || z < least || z > most) return false;
    return has({static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)});
}

bool LonelyFilter::isLonely(glm::ivec2 coordinate) const {
    // A chunk that was never added counts as lonely, whatever surrounds it.
    if (!has(coordinate)) return true;
    // Only the four sides count; a chunk touching others at its corners alone is lonely.
    return !hasNeighbour(coordinate, 1, 0) && !hasNeighbour(coordinate, 0, 1) && !hasNeighbour(coordinate, -1, 0) &&
           !hasNeighbour(coordinate, 0, -1);
}
