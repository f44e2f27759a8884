#include "anvil/formats/V.h"

#include "anvil/formats/BiomeData.h"
#include "anvil/formats/ByteArray.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace anvil {

namespace {

constexpr std::int32_t firstNamedVersion = 1444;  // 17w47a: block names replace numeric ids
constexpr std::size_t nibbleBytes = ChunkSection::cellCount / 2;

// For each byte of a light array, the light bits of the two cells it covers, placed in
// two consecutive cell words as memory holds them.
constexpr std::array<std::uint64_t, 256> lightPairs(int shift) {
    std::array<std::uint64_t, 256> pairs{};
    const int firstCell = std::endian::native == std::endian::little ? 0 : 32;
    for (std::uint64_t byte = 0; byte < 256; ++byte)
        pairs[byte] = (byte & 0xF) << (shift + firstCell) | (byte >> 4) << (shift + 32 - firstCell);
    return pairs;
}
constexpr auto blockLightPairs = lightPairs(BlockCell::blockLightShift);
constexpr auto skyLightPairs = lightPairs(BlockCell::skyLightShift);

// Whether every cell of a light array has the same level, as in the air above the ground.
bool uniformLight(const std::uint8_t* bytes) {
    return (bytes[0] & 0xF) == (bytes[0] >> 4) && std::memcmp(bytes, bytes + 1, nibbleBytes - 1) == 0;
}

}  // namespace

bool V::visit(const NBT::Tag& tag) {
    if (tag.name.empty() || tag.isNamed("Level")) return false;
    if (tag.isNamed("V")) {
        if (chunk.dataVersion() == 0) {
            chunk.setDataVersion(tag.get<std::int8_t>());
            chunk.setPaletteKind(PaletteKind::NumericIds);
        }
        return true;
    }
    if (tag.isNamed("DataVersion")) {
        const auto version = tag.get<std::int32_t>();
        chunk.setDataVersion(version);
        chunk.setPaletteKind(version < firstNamedVersion ? PaletteKind::NumericIds : PaletteKind::BlockNames);
    }
    return true;
}

void V::finishBiomes() {
    if (biomeArray.type != 0) readBiomeArray(biomeArray, chunk.dataVersion(), chunk);
    biomeArray = {};
}

bool V::skipArray(std::string_view name) {
    return !lightWanted && (name == "BlockLight" || name == "SkyLight");
}

V::PackedStates V::takeStates(const NBT::Tag& tag) {
    NBT::Value array = tag;
    PackedStates states;
    states.words = array.takeStoredLongs(states.reversed);
    return states;
}

std::span<BlockCell, ChunkSection::cellCount> V::newCells() {
    section.packed.reset();
    section.cells.resize(ChunkSection::cellCount);
    return std::span<BlockCell, ChunkSection::cellCount>(section.cells.data(), ChunkSection::cellCount);
}

void V::setPacked(std::shared_ptr<const chunk::PackedCells> packed) {
    section.cells.clear();
    section.packed = std::move(packed);
}

void V::setUniform(BlockCell fill) {
    section.cells.clear();
    section.packed.reset();
    section.fill = fill;
}

void V::addSection() {
    addLight();
    const std::int8_t y = section.y;
    chunk.addSection(std::move(section));
    section = ChunkSection{};
    section.y = y;  // a section without "Y" repeats the previous one's, and is dropped
}

void V::endSection() {
    blockLight = {};
    skyLight = {};
}

void V::addLight() {
    if (blockLight.type == 0 && skyLight.type == 0) return;  // most sections store none
    std::array<std::uint8_t, nibbleBytes> paddedBlock, paddedSky;
    const std::uint8_t* block = leadingBytes(blockLight, paddedBlock);
    const std::uint8_t* sky = leadingBytes(skyLight, paddedSky);
    if (section.uniform() && uniformLight(block) && uniformLight(sky)) {
        section.fill.word |= std::uint32_t{block[0] & 0xFu} << BlockCell::blockLightShift |
                             std::uint32_t{sky[0] & 0xFu} << BlockCell::skyLightShift;
        return;
    }
    section.expand();  // light differs from cell to cell
    // One byte of each array lights two neighbouring cells: both are ORed in as one
    // 64-bit pair of cell words.
    std::byte* cells = reinterpret_cast<std::byte*>(section.cells.data());
    for (std::size_t pair = 0; pair < nibbleBytes; ++pair) {
        std::uint64_t words;
        std::memcpy(&words, cells + pair * sizeof words, sizeof words);
        words |= blockLightPairs[block[pair]] | skyLightPairs[sky[pair]];
        std::memcpy(cells + pair * sizeof words, &words, sizeof words);
    }
}

bool V::visitCommonChunkTag(const NBT::Tag& tag) {
    if (tag.isNamed("xPos")) chunk.setX(tag.get<std::int32_t>());
    else if (tag.isNamed("zPos")) chunk.setZ(tag.get<std::int32_t>());
    else if (depth > 0 && !tag.isNamed("Level") && !tag.is(NBT::TagType::End)) return true;
    return false;
}

bool V::trackDepth(const NBT::Value& value, bool skip) {
    if (value.is(NBT::TagType::Compound) && !skip) ++depth;
    else if (value.is(NBT::TagType::End)) --depth;
    return skip;
}

}  // namespace anvil
