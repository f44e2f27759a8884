#include "render/LonelyFilter.h"

namespace {

glm::ivec2 regionOf(glm::ivec2 chunk) { return {chunk.x >> 5, chunk.y >> 5}; }
std::size_t bitOf(glm::ivec2 chunk) { return static_cast<std::size_t>((chunk.y & 31) * 32 + (chunk.x & 31)); }

} // namespace

void LonelyFilter::add(glm::ivec2 coordinate) { chunks[regionOf(coordinate)].set(bitOf(coordinate)); }

bool LonelyFilter::has(glm::ivec2 coordinate) const {
    const auto region = chunks.find(regionOf(coordinate));
    return region != chunks.end() && region->second.test(bitOf(coordinate));
}

bool LonelyFilter::isLonely(glm::ivec2 coordinate) const {
    if (!has(coordinate)) return true;
    return !has({coordinate.x + 1, coordinate.y}) && !has({coordinate.x, coordinate.y + 1}) &&
           !has({coordinate.x - 1, coordinate.y}) && !has({coordinate.x, coordinate.y - 1});
}
