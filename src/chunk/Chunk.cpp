#include "chunk/Chunk.h"

#include <algorithm>
#include <utility>

namespace {

constexpr BlockCell missingCell{};
// A chunk names a few dozen blocks: room for them at once spares the palette's regrowth.
constexpr std::size_t namesUsually = 32;

std::size_t columnIndex(std::int32_t x, std::int32_t z) {
    return static_cast<std::size_t>((z & 15) * 16 + (x & 15));
}

}  // namespace

void Chunk::addSection(ChunkSection section) {
    const std::int32_t y = section.y;
    maxY_ = std::max(maxY_, y * 16 + 15);
    minY_ = std::min(minY_, y * 16);
    if (!section.cells.empty()) section.cells.resize(ChunkSection::cellCount);
    sections_.add(std::move(section));
}

const ChunkSection* Chunk::sectionAt(std::int32_t y) const {
    // Sections start at multiples of 16, so the section of a height is its floor
    // division by 16, an arithmetic shift. Heights beyond the int8 range of section
    // indices have no section.
    const std::int32_t index = y >> 4;
    if (index < std::numeric_limits<std::int8_t>::min() || index > std::numeric_limits<std::int8_t>::max())
        return nullptr;
    return sections_.find(static_cast<std::int8_t>(index));
}

BlockCell Chunk::getBlock(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const ChunkSection* section = sectionAt(y);
    if (section == nullptr) return missingCell;
    return section->cell(section->cellIndex(x & 15, y & 15, z & 15));
}

std::size_t Chunk::addName(std::string name) {
    if (names_.capacity() == 0) names_.reserve(namesUsually);
    names_.push_back(std::move(name));
    return names_.size() - 1;
}

std::size_t Chunk::addId(std::uint16_t value) {
    ids_.push_back(value);
    return ids_.size() - 1;
}

void Chunk::setHeightMap(std::span<const std::int32_t> values) {
    const std::size_t count = std::min(values.size(), heightMap_.size());
    std::copy_n(values.begin(), count, heightMap_.begin());
}

std::int32_t Chunk::getHeight(std::int32_t x, std::int32_t z) const {
    return heightMap_[columnIndex(x, z)];
}
