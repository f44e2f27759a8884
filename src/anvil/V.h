#pragma once
// Java chunk records are decoded in two passes over the same NBT bytes. The first, the
// probe `V`, only reads the format version ("DataVersion", or "V" in records older than
// 1.9) and skips everything else; makeFormatVisitor then picks the visitor that knows the
// layout of that version (V3, V13, V16, V18), which fills the Chunk in the second pass.
//
// V is also the base of the format visitors: they share the chunk being filled, the
// current section's light arrays and the step that turns a section's palette indices and
// light into cells.

#include "anvil/Chunk.h"
#include "nbt/Visitor.h"

#include <array>
#include <cstdint>

namespace anvil {

class V : public NBT::Visitor {
public:
    explicit V(Chunk& chunk) : chunk(chunk) {}
    bool visit(const NBT::Tag& tag) override;
    // List elements: compounds (sections, palette entries) are descended into.
    bool visit(const NBT::Value& element) override { return trackDepth(element, false); }

protected:
    // Light nibble arrays of the current section. A section without one keeps the
    // previous section's array; both are reset when the sections list begins.
    void resetLight();
    void keepBlockLight(const NBT::Value& array) { blockLight = array; }
    void keepSkyLight(const NBT::Value& array) { skyLight = array; }

    // Adds the section `sectionY` whose cell i holds chunk palette index `indices[i]`,
    // with the kept light.
    void addSection();

    // Counts open compounds: +1 for every compound descended into, -1 at every End.
    // Returns `skip` for the caller to hand back to the parser.
    bool trackDepth(const NBT::Value& value, bool skip);

    Chunk& chunk;
    std::int8_t sectionY = 0;
    std::array<std::uint16_t, ChunkSection::cellCount> indices{};
    int depth = 0;  // 0 before the root, 1 inside it

private:
    NBT::Value blockLight;
    NBT::Value skyLight;
};

}  // namespace anvil
