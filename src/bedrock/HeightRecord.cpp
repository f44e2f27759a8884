/*
 * Turns the 256 stored heights of a record into world heights by adding the base they count from.
 */
#include "bedrock/HeightRecord.h"

#include "common/ByteOrder.h"

namespace bedrock {

namespace {

constexpr std::int32_t overworldLowest = -64;
constexpr std::size_t heightBytes = 256 * 2;

} // namespace

std::int32_t lowestBlock(std::int32_t dimension) { return dimension == 0 ? overworldLowest : 0; }

bool decodeHeights(VectorView value, std::int32_t base, Chunk::HeightMap& heights) {
    if (value.size() < heightBytes) return false;
    // With base -64, a stored 128 becomes height 64.
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = loadLittleEndian<std::int16_t>(value.data() + i * 2) + base;
    return true;
}

} // namespace bedrock
