#pragma once
// Chunks since the first 1.18 snapshots: lower-case names and a world below 0. Since
// 21w43a the chunk's tags sit at the root (no "Level") and "yPos" names its lowest
// section. Each compound of "sections" has
//   "Y"             byte, the section index (negative below height 0)
//   "block_states"  compound: "palette" (compounds with "Name") and "data", the packed
//                   indices, never spanning two longs; a palette of one entry has no "data"
//   "biomes"        compound of the same shape for biomes, read when wanted (BiomeData.h)
//   "BlockLight", "SkyLight"  nibble arrays
// "Heightmaps"/"WORLD_SURFACE" counts heights from the dimension's lowest block, 16 x
// "yPos" (-64 in the Overworld, 0 in the Nether and the End); without "yPos", -64.
// Records of the 1.18 snapshots that still have "Level" and "Sections", or the
// "Palette"/"BlockStates" names of 1.16, are read as well.

#include "chunk/SectionPalette.h"
#include "anvil/formats/BiomeData.h"
#include "anvil/formats/V.h"
#include "common/VectorView.h"

#include <cstdint>
#include <span>

namespace anvil {

class V18 : public V {
public:
    static constexpr std::int32_t firstVersion = 2834;  // 21w37a

    // Packed sections come from `pool` when one is given (see PackedCellsPool.h).
    explicit V18(Chunk& chunk, chunk::PackedCellsPool* pool = nullptr);
    bool visit(const NBT::Tag& tag) override;
    // Also the names of a biome palette.
    bool visit(const NBT::Value& element) override;
    // Also the height maps other than "WORLD_SURFACE".
    bool skipArray(std::string_view name) override;

    // Reads a whole record straight from its bytes, without the parser: much faster, for
    // the plain records of the current layout. False when the record is anything else, or
    // holds anything the parser's walk could read otherwise (an unexpected type for a tag
    // read here, "Level", a version before this layout, data the walk would reject); the
    // chunk is then to be decoded afresh by the parser. See V18Direct.cpp.
    bool readDirect(VectorView record);

private:
    friend class DirectReader;

    bool visitTag(const NBT::Tag& tag);
    bool visitChunkLevel(const NBT::Tag& tag);
    bool visitSection(const NBT::Tag& tag);
    bool visitBiomes(const NBT::Tag& tag);
    // What the tags read amount to, whichever way they were read.
    void surfaceHeights(std::span<const std::int64_t> words);
    void lowestSection(std::int32_t yPos);
    void finishSection();
    void finishChunk();

    chunk::SectionPalette sectionPalette;
    PackedStates states;
    SectionBiomes sectionBiomes;
    std::int32_t sectionsRemaining = 0;
    std::int32_t biomeNamesRemaining = 0;
    bool inBiomes = false;
    std::int32_t paletteRemaining = 0;
    bool inHeightmaps = false;
    bool inBlockStates = false;
    bool haveHeights = false;
    bool haveYPos = false;
    Chunk::HeightMap heights{};  // as stored, before the offset of the lowest height
};

}  // namespace anvil
