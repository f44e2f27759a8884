#pragma once
// The decoded form of one 16-block-wide column of a world, shared by both editions: the
// format decoders fill it, the render passes read it. Blocks live in sections of 4096
// cells; every cell indexes one palette kept once per chunk, either block names
// (namespaced, without properties) or the numeric block values of old formats
// (bits 0-11 block id, bits 12-15 data value).
//
// A cell whose index is not below the palette's size names no block (noPaletteEntry is
// used for that on purpose); readers check the index before looking it up.

#include "chunk/BlockCell.h"
#include "chunk/ChunkBiomes.h"
#include "chunk/ChunkSection.h"
#include "chunk/PaletteKind.h"
#include "chunk/SectionMap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

class Chunk {
public:
    using Sections = SectionMap;
    using HeightMap = std::array<std::int32_t, 256>;

    // Palettes never grow beyond this many entries, so noPaletteEntry never names one.
    static constexpr std::size_t maxPaletteSize = 0xFFFF;
    static constexpr std::uint16_t noPaletteEntry = 0xFFFF;

    // Sections
    const Sections& sections() const { return sections_; }
    // Keeps an already present section of the same y; the cells are padded or cut to 4096
    // (a section without cells stays uniform or packed).
    void addSection(ChunkSection section);
    // World coordinates. Heights without a section give a shared, read-only empty cell.
    BlockCell getBlock(std::int32_t x, std::int32_t y, std::int32_t z) const;
    // The section holding height y, or null.
    const ChunkSection* sectionAt(std::int32_t y) const;
    std::int32_t minY() const { return minY_; }
    std::int32_t maxY() const { return maxY_; }

    // Palette: the caller notes the new entry's index (the size before appending).
    std::size_t addName(std::string name);
    std::size_t addId(std::uint16_t value);
    const std::vector<std::string>& names() const { return names_; }
    std::vector<std::string>& names() { return names_; }
    const std::vector<std::uint16_t>& ids() const { return ids_; }
    std::vector<std::uint16_t>& ids() { return ids_; }
    PaletteKind paletteKind() const { return paletteKind_; }
    void setPaletteKind(PaletteKind kind) { paletteKind_ = kind; }

    // Surface: per column the height just above its highest block.
    const HeightMap& heightMap() const { return heightMap_; }
    void setHeightMap(std::span<const std::int32_t> values);  // up to 256, in index order
    std::int32_t getHeight(std::int32_t x, std::int32_t z) const;

    // Biomes: left empty unless the decoder was asked for them (see ChunkBiomes.h).
    const ChunkBiomes& biomes() const { return biomes_; }
    ChunkBiomes& biomes() { return biomes_; }

    // Identity
    std::int32_t dataVersion() const { return dataVersion_; }
    void setDataVersion(std::int32_t version) { dataVersion_ = version; }
    std::int32_t x() const { return x_; }
    std::int32_t z() const { return z_; }
    void setX(std::int32_t x) { x_ = x; }
    void setZ(std::int32_t z) { z_ = z; }
    std::int32_t yPos() const { return yPos_; }  // lowest section as the newest format states it
    void setYPos(std::int32_t yPos) { yPos_ = yPos; }

    // Folds a second decoded copy of the same chunk into this one; `other`'s sections,
    // height map and biomes win where both have them. See ChunkMerge.cpp.
    void merge(const Chunk& other);

private:
    static std::size_t columnIndex(std::int32_t x, std::int32_t z) {
        return static_cast<std::size_t>((z & 15) * 16 + (x & 15));
    }

    SectionMap sections_;
    std::vector<std::string> names_;
    std::vector<std::uint16_t> ids_;
    PaletteKind paletteKind_ = PaletteKind::Unset;
    HeightMap heightMap_{};
    ChunkBiomes biomes_;
    std::int32_t dataVersion_ = 0;
    std::int32_t x_ = 0;
    std::int32_t z_ = 0;
    std::int32_t yPos_ = 0;
    std::int32_t maxY_ = std::numeric_limits<std::int32_t>::min();
    std::int32_t minY_ = std::numeric_limits<std::int32_t>::max();
};

// The three reads below run for every pixel of a map, so they are inlined where they are used.

inline const ChunkSection* Chunk::sectionAt(std::int32_t y) const {
    // Sections start at multiples of 16, so the section of a height is its floor division
    // by 16, an arithmetic shift. Heights beyond the int8 range of section indices have
    // no section.
    const std::int32_t index = y >> 4;
    if (index < std::numeric_limits<std::int8_t>::min() || index > std::numeric_limits<std::int8_t>::max())
        return nullptr;
    return sections_.find(static_cast<std::int8_t>(index));
}

inline BlockCell Chunk::getBlock(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const ChunkSection* section = sectionAt(y);
    if (section == nullptr) return BlockCell{};
    return section->cell(section->cellIndex(x & 15, y & 15, z & 15));
}

inline std::int32_t Chunk::getHeight(std::int32_t x, std::int32_t z) const { return heightMap_[columnIndex(x, z)]; }
