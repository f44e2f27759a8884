#pragma once
// Chunks since the first 1.18 snapshots: lower-case names and a world below 0. Since
// 21w43a the chunk's tags sit at the root (no "Level") and "yPos" names its lowest
// section. Each compound of "sections" has
//   "Y"             byte, the section index (negative below height 0)
//   "block_states"  compound: "palette" (compounds with "Name") and "data", the packed
//                   indices, never spanning two longs; a palette of one entry has no "data"
//   "biomes"        compound of the same shape for biomes, not read
//   "BlockLight", "SkyLight"  nibble arrays
// "Heightmaps"/"WORLD_SURFACE" counts heights from the dimension's lowest block, 16 x
// "yPos" (-64 in the Overworld, 0 in the Nether and the End); without "yPos", -64.
// Records of the 1.18 snapshots that still have "Level" and "Sections", or the
// "Palette"/"BlockStates" names of 1.16, are read as well.

#include "chunk/SectionPalette.h"
#include "anvil/formats/V.h"

namespace anvil {

class V18 : public V {
public:
    explicit V18(Chunk& chunk);
    using V::visit;
    bool visit(const NBT::Tag& tag) override;
    // Also the height maps other than "WORLD_SURFACE".
    bool skipArray(std::string_view name) override;

private:
    bool visitTag(const NBT::Tag& tag);
    bool visitChunkLevel(const NBT::Tag& tag);
    bool visitSection(const NBT::Tag& tag);
    void finishSection();
    void finishChunk();

    chunk::SectionPalette sectionPalette;
    PackedStates states;
    std::int32_t sectionsRemaining = 0;
    std::int32_t paletteRemaining = 0;
    bool inHeightmaps = false;
    bool inBlockStates = false;
    bool haveHeights = false;
    bool haveYPos = false;
    Chunk::HeightMap heights{};  // as stored, before the offset of the lowest height
};

}  // namespace anvil
