#pragma once
// Chunks before 1.13 (and records with no format version at all): numeric block ids.
// Under "Level", "Sections" is a list of compounds with
//   "Y"      byte, the section index
//   "Blocks" 4096 bytes, bits 0-7 of each cell's block id
//   "Add"    2048 bytes of nibbles, bits 8-11 of the block id (mods with ids above 255)
//   "Data"   2048 bytes of nibbles, the data value
//   "BlockLight", "SkyLight"  2048 bytes of nibbles each
// in the Java cell order (y * 256 + z * 16 + x; nibble i is the low half of byte i / 2 for
// even i). "HeightMap" holds 256 ints, column (x, z) at z * 16 + x. The chunk's palette
// holds numeric values: bits 0-11 block id, bits 12-15 data value.

#include "anvil/formats/V.h"

#include <array>
#include <cstdint>
#include <vector>

namespace anvil {

class V3 : public V {
public:
    explicit V3(Chunk& chunk);
    using V::visit;
    bool visit(const NBT::Tag& tag) override;

private:
    bool visitChunkLevel(const NBT::Tag& tag);
    void visitSection(const NBT::Tag& tag);
    void finishSection();
    std::uint16_t chunkIndexOf(std::uint16_t value);

    std::int32_t sectionsRemaining = 0;
    NBT::Value blocks, add, data;
    // Numeric value -> chunk palette index, in pages of 256 values (by the value's high
    // byte) made when first needed: a chunk uses few of them.
    std::array<std::uint16_t, 256> pageOf{};  // page number + 1, 0 while it has none
    std::vector<std::uint16_t> valueIndex;
};

}  // namespace anvil
