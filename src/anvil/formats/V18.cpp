/*
 * Fills the chunk from the tags of one record in the order the parser meets them. Flags and
 * countdowns stand for the list or compound being read, and visitTag tests the innermost one
 * first. Answering true steps over a tag, false lets the parser go into it. What belongs to a
 * section gathers in members until that section's End, and the heights wait for the End of the
 * root. DirectReader calls the same finishing steps without these visits.
 */
#include "anvil/formats/V18.h"

#include "anvil/formats/HeightMap.h"

#include <utility>
#include <vector>

namespace anvil {

namespace {

constexpr std::int32_t sectionsBelowZeroWithoutYPos = -4;  // the Overworld's -64

}  // namespace

V18::V18(Chunk& chunk, chunk::PackedCellsPool* pool) : V(chunk), sectionPalette(chunk, pool) {
    chunk.setPaletteKind(PaletteKind::BlockNames);
}

bool V18::visit(const NBT::Tag& tag) {
    const bool skip = trackDepth(tag, visitTag(tag));
    // The End of a "Level" compound leaves depth at 1, so only the root's End gets here.
    if (tag.is(NBT::TagType::End) && depth == 0) finishChunk();  // tag order is not fixed
    return skip;
}

bool V18::visit(const NBT::Value& element) {
    // Strings open no compound, so these elements bypass the depth count.
    if (biomeNamesRemaining > 0) {
        --biomeNamesRemaining;
        sectionBiomes.palette.push_back(biomeNameIndex(element.get<std::string>(), chunk.biomes()));
        return true;
    }
    return V::visit(element);
}

bool V18::skipArray(std::string_view name) {
    return (inHeightmaps && name != "WORLD_SURFACE") || V::skipArray(name);
}

// As in V13, anything not read inside a context is stepped over, so that the only End
// that arrives there closes it.
bool V18::visitTag(const NBT::Tag& tag) {
    if (inHeightmaps) {
        if (tag.is(NBT::TagType::End)) {
            inHeightmaps = false;
        } else if (tag.isNamed("WORLD_SURFACE")) {
            surfaceHeights(tag.get<std::vector<std::int64_t>>());
        }
        return true;
    }
    // Must be tested before inBlockStates: with a palette of 3 entries, the first three Ends count
    // down to 0 and the fourth closes "block_states".
    if (paletteRemaining > 0) {
        if (tag.is(NBT::TagType::End)) --paletteRemaining;
        else if (tag.isNamed("Name")) sectionPalette.add(tag.get<std::string>());
        return true;
    }
    if (inBiomes) return visitBiomes(tag);
    if (inBlockStates) {
        if (tag.is(NBT::TagType::End)) {
            inBlockStates = false;
        } else if (tag.isNamed("palette")) {
            paletteRemaining = tag.listSize();
            return false;
        } else if (tag.isNamed("data")) {
            states = takeStates(tag);
        }
        return true;
    }
    if (sectionsRemaining < 1) return visitChunkLevel(tag);
    return visitSection(tag);
}

bool V18::visitChunkLevel(const NBT::Tag& tag) {
    if (tag.isNamed("sections") || tag.isNamed("Sections")) {
        sectionsRemaining = tag.listSize();
    } else if (tag.isNamed("Heightmaps")) {
        // Only a compound sends an End to clear the flag; set for another type, it would swallow
        // the rest of the record.
        inHeightmaps = tag.is(NBT::TagType::Compound);
    } else if (tag.isNamed("yPos")) {
        lowestSection(tag.get<std::int32_t>());
    } else {
        return visitCommonChunkTag(tag);
    }
    return false;
}

bool V18::visitSection(const NBT::Tag& tag) {
    if (tag.is(NBT::TagType::End)) {
        finishSection();
        return false;
    }
    if (tag.isNamed("block_states")) {
        inBlockStates = tag.is(NBT::TagType::Compound);
        return false;
    }
    if (tag.isNamed("Palette")) {
        paletteRemaining = tag.listSize();
        return false;
    }
    // When biomes are not wanted the whole compound is stepped over, so its End never arrives here
    // to finish the section early.
    if (tag.isNamed("biomes") && wantsBiomes() && tag.is(NBT::TagType::Compound)) {
        inBiomes = true;
        sectionBiomes.present = true;
        return false;
    }
    if (tag.isNamed("Y")) setSectionY(tag.get<std::int8_t>());
    else if (tag.isNamed("BlockStates")) states = takeStates(tag);
    else if (tag.isNamed("BlockLight")) keepBlockLight(tag);
    else if (tag.isNamed("SkyLight")) keepSkyLight(tag);
    return true;
}

bool V18::visitBiomes(const NBT::Tag& tag) {
    if (tag.is(NBT::TagType::End)) {
        inBiomes = false;
    } else if (tag.isNamed("palette") && tag.is(NBT::TagType::List)) {
        biomeNamesRemaining = tag.listSize();
        return false;
    } else if (tag.isNamed("data")) {
        PackedStates words = takeStates(tag);
        sectionBiomes.words = std::move(words.words);
        sectionBiomes.reversed = words.reversed;
    }
    return true;
}

void V18::surfaceHeights(std::span<const std::int64_t> words) {
    heights = unpackHeights(words, chunk::Packing::NonSpanning);
    haveHeights = true;
}

void V18::lowestSection(std::int32_t yPos) {
    chunk.setYPos(yPos);
    haveYPos = true;
}

// A section without palette holds only light and is not added.
void V18::finishSection() {
    // Comes before the palette test, so a section that is not added still hands over its biomes.
    addSectionBiomes(sectionY(), sectionBiomes, chunk);
    sectionBiomes.clear();
    if (sectionPalette.size() == 1) {
        setUniform(sectionPalette.singleCell());
        addSection();
    } else if (sectionPalette.size() > 1) {
        // Most sections are never read: their words keep the stream's byte order until then.
        setPacked(sectionPalette.pack(states.words, chunk::Packing::NonSpanning, states.reversed));
        addSection();
    }
    endSection();
    sectionPalette.clear();
    states.words.clear(); // the next section's words reuse the room
    states.reversed = false;
    // At 0, visitTag goes back to chunk-level tags. DirectReader never sets the count, so there it
    // just runs below 0.
    --sectionsRemaining;
}

// Must run once per record: the offset is added to the heights in place.
void V18::finishChunk() {
    if (!haveHeights) return;
    // With yPos -4 the lowest height is 16 * -4 = -64, so a stored 128 becomes 64 and an empty
    // column's 0 becomes -64. The product is 64-bit so that an extreme yPos cannot overflow it.
    const std::int64_t lowest = 16 * std::int64_t{haveYPos ? chunk.yPos() : sectionsBelowZeroWithoutYPos};
    for (auto& height : heights) height = static_cast<std::int32_t>(height + lowest);
    chunk.setHeightMap(heights);
}

}  // namespace anvil
