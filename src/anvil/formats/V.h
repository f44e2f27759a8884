#pragma once
// The probe `V` only reads a chunk record's format version ("DataVersion", or "V" in
// records older than 1.9) and skips everything else; makeFormatVisitor then picks the
// visitor that knows the layout of that version (V3, V13, V16, V18), which fills the
// Chunk. Records of the current layout are read by V18 while the probe looks on, in one
// pass over the NBT bytes; older ones in two (see decodeChunk in FormatVisitor.h).
//
// V is also the base of the format visitors: they share the chunk being filled, the
// section being built, with its light arrays, and the count of open compounds.

#include "chunk/Chunk.h"
#include "nbt/Visitor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace anvil {

class V : public NBT::Visitor {
public:
    explicit V(Chunk& chunk) : chunk(chunk) {}
    // Leaves the light arrays out: every cell then has light 0. Maps drawn without the
    // night pass read no light, and merging it into the cells is a good part of decoding.
    void skipLight() { lightWanted = false; }
    bool wantsLight() const { return lightWanted; }
    // Reads the chunk's biomes into Chunk::biomes (see BiomeData.h); left out otherwise.
    void readBiomes() { biomesWanted = true; }
    bool wantsBiomes() const { return biomesWanted; }
    // Turns the chunk-level biome array of formats before 1.18, when one was met, into the
    // chunk's biomes; called once the record is read.
    void finishBiomes();
    bool visit(const NBT::Tag& tag) override;
    // List elements: compounds (sections, palette entries) are descended into.
    bool visit(const NBT::Value& element) override { return trackDepth(element, false); }
    // The light arrays, when light is left out.
    bool skipArray(std::string_view name) override;

protected:
    // A section is built in three steps: its y and light arrays are kept as they come,
    // the format visitor writes each cell's chunk palette index into newCells(), gives
    // the packed indices to setPacked(), or the one cell of a section of one block to
    // setUniform(), and addSection adds the light and hands the section to the chunk.
    // Light belongs to its own section: a section without a light array has light 0.
    void setSectionY(std::int8_t y) { section.y = y; }
    std::int8_t sectionY() const { return section.y; }
    void keepBlockLight(const NBT::Value& array) {
        if (lightWanted) blockLight = array;
    }
    void keepSkyLight(const NBT::Value& array) {
        if (lightWanted) skyLight = array;
    }
    void keepBiomeArray(const NBT::Value& array) {
        if (biomesWanted) biomeArray = array;
    }
    std::span<BlockCell, ChunkSection::cellCount> newCells();
    void setPacked(std::shared_ptr<const chunk::PackedCells> packed);
    void setUniform(BlockCell fill);
    void addSection();
    // Forgets the section's arrays, whether it was added or not.
    void endSection();

    // A section's packed block states as the stream stored them (see PackedCells).
    struct PackedStates {
        std::vector<std::int64_t> words;
        bool reversed = false;
    };
    // Takes the words out of the parser's array: the parser never reads an array again,
    // and its next array then fits in the same payload.
    static PackedStates takeStates(const NBT::Tag& tag);

    // Chunk-level tags of every format: the chunk's position, and the subtrees no visitor
    // reads (entities, ticks, structures and the like), which are skipped. Returns the
    // answer for the parser.
    bool visitCommonChunkTag(const NBT::Tag& tag);

    // Counts open compounds: +1 for every compound descended into, -1 at every End.
    // Returns `skip` for the caller to hand back to the parser.
    bool trackDepth(const NBT::Value& value, bool skip);

    Chunk& chunk;
    int depth = 0;  // 0 before the root, 1 inside it

private:
    void addLight();

    ChunkSection section;
    NBT::Value blockLight;
    NBT::Value skyLight;
    bool lightWanted = true;
    bool biomesWanted = false;
    NBT::Value biomeArray;
};

}  // namespace anvil
