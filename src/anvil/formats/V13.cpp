#include "anvil/formats/V13.h"

#include "anvil/formats/HeightMap.h"

#include <utility>
#include <vector>

namespace anvil {

V13::V13(Chunk& chunk, chunk::Packing packing, chunk::PackedCellsPool* pool)
    : V(chunk), packing(packing), sectionPalette(chunk, pool) {
    chunk.setPaletteKind(PaletteKind::BlockNames);
}

bool V13::visit(const NBT::Tag& tag) { return trackDepth(tag, visitTag(tag)); }

// Inside the height maps, a palette entry or a section, anything not read is stepped
// over, so that the only End that arrives there closes it.
bool V13::visitTag(const NBT::Tag& tag) {
    if (inHeightmaps) {
        if (tag.is(NBT::TagType::End)) inHeightmaps = false;
        else if (tag.isNamed("WORLD_SURFACE"))
            chunk.setHeightMap(unpackHeights(tag.get<std::vector<std::int64_t>>(), packing));
        return true;
    }
    if (paletteRemaining > 0) {
        // Inside the compounds of "Palette"; an End closes one entry.
        if (tag.is(NBT::TagType::End)) --paletteRemaining;
        else if (tag.isNamed("Name")) sectionPalette.add(tag.get<std::string>());
        return true;
    }
    if (sectionsRemaining < 1) return visitChunkLevel(tag);
    return visitSection(tag);
}

bool V13::visitChunkLevel(const NBT::Tag& tag) {
    if (tag.isNamed("Sections")) sectionsRemaining = tag.listSize();
    else if (tag.isNamed("Heightmaps")) inHeightmaps = tag.is(NBT::TagType::Compound);
    else if (tag.isNamed("Biomes")) keepBiomeArray(tag);
    else return visitCommonChunkTag(tag);
    return false;
}

bool V13::visitSection(const NBT::Tag& tag) {
    if (tag.is(NBT::TagType::End)) {
        finishSection();
    } else if (tag.isNamed("Palette")) {
        paletteRemaining = tag.listSize();
        return false;
    } else if (tag.isNamed("Y")) {
        setSectionY(tag.get<std::int8_t>());
    } else if (tag.isNamed("BlockStates")) {
        states = takeStates(tag);
        haveStates = true;
    } else if (tag.isNamed("BlockLight")) {
        keepBlockLight(tag);
    } else if (tag.isNamed("SkyLight")) {
        keepSkyLight(tag);
    }
    return !tag.is(NBT::TagType::End);
}

// A section without palette or indices holds only light and is not added.
void V13::finishSection() {
    if (sectionPalette.size() > 0 && haveStates) {
        setPacked(sectionPalette.pack(states.words, packing, states.reversed));
        addSection();
    }
    endSection();
    sectionPalette.clear();
    states = {};
    haveStates = false;
    --sectionsRemaining;
}

}  // namespace anvil
