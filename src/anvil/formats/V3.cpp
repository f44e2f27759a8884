#include "anvil/formats/V3.h"

#include "anvil/formats/ByteArray.h"

#include <array>

namespace anvil {

namespace {

constexpr std::uint16_t noIndexYet = 0xFFFF;
constexpr std::size_t pageSize = 256;

}  // namespace

V3::V3(Chunk& chunk) : V(chunk) {
    // Whatever the probe found ("V", an old "DataVersion", or nothing at all), these
    // cells index numeric values.
    chunk.setPaletteKind(PaletteKind::NumericIds);
}

bool V3::visit(const NBT::Tag& tag) {
    if (sectionsRemaining < 1) return trackDepth(tag, visitChunkLevel(tag));
    visitSection(tag);
    // Nothing inside a section is a container to read: anything nested is stepped over,
    // so the only End that arrives closes the section.
    return trackDepth(tag, !tag.is(NBT::TagType::End));
}

bool V3::visitChunkLevel(const NBT::Tag& tag) {
    if (tag.isNamed("Sections")) sectionsRemaining = tag.listSize();
    else if (tag.isNamed("HeightMap")) chunk.setHeightMap(tag.get<std::vector<std::int32_t>>());
    else if (tag.isNamed("Biomes")) keepBiomeArray(tag);
    else return visitCommonChunkTag(tag);
    return false;
}

void V3::visitSection(const NBT::Tag& tag) {
    if (tag.is(NBT::TagType::End)) finishSection();
    else if (tag.isNamed("Y")) setSectionY(tag.get<std::int8_t>());
    else if (tag.isNamed("Blocks")) blocks = tag;
    else if (tag.isNamed("Add")) add = tag;
    else if (tag.isNamed("Data")) data = tag;
    else if (tag.isNamed("BlockLight")) keepBlockLight(tag);
    else if (tag.isNamed("SkyLight")) keepSkyLight(tag);
}

void V3::finishSection() {
    // Each section is built from its own arrays only: a missing one contributes zeros.
    std::array<std::uint8_t, ChunkSection::cellCount> paddedBlocks;
    std::array<std::uint8_t, ChunkSection::cellCount / 2> paddedAdd, paddedData;
    const std::uint8_t* low = leadingBytes(blocks, paddedBlocks);
    const std::uint8_t* high = leadingBytes(add, paddedAdd);
    const std::uint8_t* meta = leadingBytes(data, paddedData);
    const auto cells = newCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(low[i] | nibbleAt(high, i) << 8 | nibbleAt(meta, i) << 12);
        cells[i].word = chunkIndexOf(value);
    }
    addSection();
    endSection();
    blocks = add = data = {};
    --sectionsRemaining;
}

std::uint16_t V3::chunkIndexOf(std::uint16_t value) {
    std::uint16_t& page = pageOf[value / pageSize];
    if (page == 0) {
        valueIndex.resize(valueIndex.size() + pageSize, noIndexYet);
        page = static_cast<std::uint16_t>(valueIndex.size() / pageSize);
    }
    std::uint16_t& index = valueIndex[(page - 1u) * pageSize + value % pageSize];
    if (index == noIndexYet) {
        if (chunk.ids().size() >= Chunk::maxPaletteSize) return Chunk::noPaletteEntry;
        index = static_cast<std::uint16_t>(chunk.addId(value));
    }
    return index;
}

}  // namespace anvil
