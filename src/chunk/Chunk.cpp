/*
 * Fills a chunk: each section widens the height bounds before it is stored, palette entries are
 * appended, and heights are copied in.
 */
#include "chunk/Chunk.h"

#include <algorithm>
#include <utility>

namespace {

// A chunk names a few dozen blocks: room for them at once spares the palette's regrowth.
constexpr std::size_t namesUsually = 32;

}  // namespace

void Chunk::addSection(ChunkSection section) {
    const std::int32_t y = section.y;
    maxY_ = std::max(maxY_, y * 16 + 15);
    minY_ = std::min(minY_, y * 16);
    // Cells given to a uniform or packed section would hide its fill or words from cell(), so only
    // sections with cells are resized.
    if (!section.cells.empty()) section.cells.resize(ChunkSection::cellCount);
    sections_.add(std::move(section));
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

// A shorter span leaves the remaining columns' heights as they were.
void Chunk::setHeightMap(std::span<const std::int32_t> values) {
    const std::size_t count = std::min(values.size(), heightMap_.size());
    std::copy_n(values.begin(), count, heightMap_.begin());
}

