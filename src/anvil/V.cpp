/*
 * Finds out the data version and palette kind of a chunk, and gives the format visitors their
 * shared work on light, sections and nesting depth. The probe enters only the tags that lead to a
 * version and skips the others. For each section a format visitor fills `indices` and `sectionY`
 * and keeps light arrays, then addSection() merges them into cells.
 */
#include "anvil/V.h"

#include "anvil/ByteArray.h"

namespace anvil {

namespace {

constexpr std::int32_t firstNamedVersion = 1444;  // 17w47a: block names replace numeric ids
constexpr std::size_t nibbleBytes = ChunkSection::cellCount / 2;

}  // namespace

bool V::visit(const NBT::Tag& tag) {
    if (tag.name.empty() || tag.isNamed("Level")) return false;
    if (tag.isNamed("V")) {
        // Lets DataVersion win in either order: found earlier, it has made the version nonzero;
        // found later, it overwrites what is set here.
        if (chunk.dataVersion() == 0) {
            chunk.setDataVersion(tag.get<std::int8_t>());
            chunk.setPaletteKind(PaletteKind::NumericIds);
        }
        return true;
    }
    if (tag.isNamed("DataVersion")) {
        const auto version = tag.get<std::int32_t>();
        chunk.setDataVersion(version);
        // 1443 still gives numeric ids, 1444 gives block names.
        chunk.setPaletteKind(version < firstNamedVersion ? PaletteKind::NumericIds
                                                         : PaletteKind::BlockNames);
    }
    return true;
}

void V::resetLight() {
    // Without this, a first section lacking light would take over the arrays of the last section
    // read before.
    blockLight = {};
    skyLight = {};
}

void V::addSection() {
    // Scratch space for leadingBytes; declared out here because the pointers it returns may refer
    // to it throughout the loop.
    std::array<std::uint8_t, nibbleBytes> paddedBlock, paddedSky;
    const std::uint8_t* block = leadingBytes(blockLight, paddedBlock);
    const std::uint8_t* sky = leadingBytes(skyLight, paddedSky);
    ChunkSection section;
    section.y = sectionY;
    section.cells.resize(ChunkSection::cellCount);
    BlockCell* cells = section.cells.data();
    for (std::size_t pair = 0; pair < nibbleBytes; ++pair) {
        const std::uint32_t blockPair = block[pair], skyPair = sky[pair];
        // Each light byte serves two cells, the low half first: 0xA3 at pair 0 gives cell 0 light
        // 3 and cell 1 light 10. The 2048 bytes thus cover all 4096 cells.
        cells[2 * pair].word = indices[2 * pair] | (blockPair & 0xF) << BlockCell::blockLightShift |
                               (skyPair & 0xF) << BlockCell::skyLightShift;
        cells[2 * pair + 1].word = indices[2 * pair + 1] | (blockPair >> 4) << BlockCell::blockLightShift |
                                   (skyPair >> 4) << BlockCell::skyLightShift;
    }
    chunk.addSection(std::move(section));
}

bool V::trackDepth(const NBT::Value& value, bool skip) {
    // A skipped compound is not counted because its End is skipped with it; counting it would
    // leave the depth too high for the rest of the record.
    if (value.is(NBT::TagType::Compound) && !skip) ++depth;
    else if (value.is(NBT::TagType::End)) --depth;
    return skip;
}

}  // namespace anvil
