#include "chunk/ChunkBiomes.h"

#include "chunk/BiomeWidths.h"

#include <algorithm>

std::uint16_t ChunkBiomes::at(int x, std::int32_t y, int z) const {
    if (layers.empty()) return unknown;
    auto above = std::upper_bound(layers.begin(), layers.end(), y,
                                  [](std::int32_t height, const BiomeLayer& layer) { return height < layer.bottom; });
    const BiomeLayer& layer = above == layers.begin() ? layers.front() : *(above - 1);
    if (layer.cells.size() == 1) return layer.cells.front();
    // Block-high cells (Bedrock's, Java's 2D rows aside) need no division.
    const std::int64_t fromBottom = std::int64_t{y} - layer.bottom;
    const std::int64_t row = std::clamp<std::int64_t>(layer.cellHeight == 1 ? fromBottom : fromBottom / layer.cellHeight, 0, layer.rows - 1);
    if (layer.packedBits > 0) return layer.packedAt(x, row, z);
    const int across = 16 / layer.cellSize;
    const std::size_t index = static_cast<std::size_t>(row) * layer.rowCells() +
                              static_cast<std::size_t>((z / layer.cellSize) * across + x / layer.cellSize);
    return index < layer.cells.size() ? layer.cells[index] : unknown;
}

namespace {

// The index at `index` of packed words of `bits` each, or `unknown` past the words; the
// width is fixed at compile time so that the division is a multiplication.
template <unsigned bits> std::uint32_t packedIndex(const std::vector<std::uint32_t>& words, std::size_t index) {
    constexpr std::size_t perWord = 32 / bits;
    if (index / perWord >= words.size()) return ChunkBiomes::unknown;
    return (words[index / perWord] >> (bits * (index % perWord))) & ((std::uint32_t{1} << bits) - 1);
}

std::uint32_t packedIndex(const std::vector<std::uint32_t>& words, unsigned bits, std::size_t index) {
    return withBiomeWidth(
        bits, [&](auto width) { return packedIndex<decltype(width)::value>(words, index); }, std::uint32_t{ChunkBiomes::unknown});
}

} // namespace

std::uint16_t BiomeLayer::packedAt(int x, std::int64_t row, int z) const {
    if (!words) return ChunkBiomes::unknown;
    const std::uint32_t value = packedIndex(*words, packedBits, static_cast<std::size_t>(x * 256 + z * 16 + row));
    return value < cells.size() ? cells[value] : ChunkBiomes::unknown;
}

void ChunkBiomes::addLayer(BiomeLayer layer) {
    auto place = std::lower_bound(layers.begin(), layers.end(), layer.bottom,
                                  [](const BiomeLayer& known, std::int32_t bottom) { return known.bottom < bottom; });
    const bool replaces = place != layers.end() && place->bottom == layer.bottom;
    // A uniform layer of the biome of a uniform layer right below it reads the same as the
    // gap it leaves: most sections of a chunk are one biome.
    const bool sameAsBelow = !replaces && place != layers.begin() && layer.cells.size() == 1 &&
                             (place - 1)->cells.size() == 1 && (place - 1)->cells.front() == layer.cells.front();
    if (sameAsBelow) return;
    if (replaces) *place = std::move(layer);
    else layers.insert(place, std::move(layer));
}

void ChunkBiomes::markDamaged() {
    layers.clear();
    names.clear();
    damaged = true;
}
