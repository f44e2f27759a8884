#pragma once
// Chunks from 1.13 to 1.17: block names. Under "Level", each compound of "Sections" has
//   "Y"            byte, the section index
//   "Palette"      list of compounds, each with the block's "Name" (and "Properties")
//   "BlockStates"  long array: 4096 packed indices into "Palette", in the Java cell order
//   "BlockLight", "SkyLight"  nibble arrays as before 1.13
// "Heightmaps"/"WORLD_SURFACE" packs 256 heights the same way. Until 1.15 (V13) an entry
// may span two longs; from 1.16 (V16) entries never span.

#include "chunk/PackedArray.h"
#include "chunk/SectionPalette.h"
#include "anvil/formats/V.h"

namespace anvil {

class V13 : public V {
public:
    // Packed sections come from `pool` when one is given (see PackedCellsPool.h).
    explicit V13(Chunk& chunk, chunk::PackedCellsPool* pool = nullptr) : V13(chunk, chunk::Packing::Spanning, pool) {}
    using V::visit;
    bool visit(const NBT::Tag& tag) override;

protected:
    V13(Chunk& chunk, chunk::Packing packing, chunk::PackedCellsPool* pool);

private:
    bool visitTag(const NBT::Tag& tag);
    bool visitChunkLevel(const NBT::Tag& tag);
    bool visitSection(const NBT::Tag& tag);
    void finishSection();

    const chunk::Packing packing;
    chunk::SectionPalette sectionPalette;
    PackedStates states;
    bool haveStates = false;
    std::int32_t sectionsRemaining = 0;
    std::int32_t paletteRemaining = 0;
    bool inHeightmaps = false;
};

class V16 : public V13 {
public:
    explicit V16(Chunk& chunk, chunk::PackedCellsPool* pool = nullptr)
        : V13(chunk, chunk::Packing::NonSpanning, pool) {}
};

}  // namespace anvil
