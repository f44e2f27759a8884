#include "anvil/formats/FormatVisitor.h"

#include "anvil/formats/V13.h"
#include "anvil/formats/V18.h"
#include "anvil/formats/V3.h"
#include "nbt/Parser.h"

namespace anvil {

namespace {

constexpr std::int32_t firstNamePaletteVersion = 1444;
constexpr std::int32_t firstNonSpanningVersion = 2566;

// The first pass of decodeChunk: V18 fills the chunk, and a probe on a chunk of its own is
// shown the tags the probe pass would see, the root's. From a "Level" in the root on,
// which only records of older layouts (and of the early 1.18 snapshots) have, it only probes:
// the probe then sees what it would have seen in a pass of its own.
class CurrentLayoutFirst final : public V18 {
public:
    CurrentLayoutFirst(Chunk& chunk, chunk::PackedCellsPool* pool) : V18(chunk, pool), probe(probeChunk) {}

    bool visit(const NBT::Tag& tag) override {
        if (probing) return probe.visit(tag);
        if (depth == 1 && tag.isNamed("Level")) probing = true;
        if (depth <= 1) {
            bool probeSkips = probe.visit(tag);
            if (probing) return probeSkips;
        }
        return V18::visit(tag);
    }
    bool visit(const NBT::Value& element) override { return probing ? probe.visit(element) : V18::visit(element); }
    bool skipArray(std::string_view name) override { return probing ? probe.skipArray(name) : V18::skipArray(name); }

    bool metLevel() const { return probing; }
    const Chunk& probed() const { return probeChunk; }

private:
    Chunk probeChunk;
    V probe;
    bool probing = false;
};

}  // namespace

std::shared_ptr<V> makeFormatVisitor(Chunk& chunk, chunk::PackedCellsPool* pool) {
    const std::int32_t version = chunk.dataVersion();
    if (version < firstNamePaletteVersion) return std::make_shared<V3>(chunk);
    if (version < firstNonSpanningVersion) return std::make_shared<V13>(chunk, pool);
    if (version < V18::firstVersion) return std::make_shared<V16>(chunk, pool);
    return std::make_shared<V18>(chunk, pool);
}

namespace {

void chooseArrays(V& visitor, bool keepLight, bool keepBiomes) {
    if (!keepLight) visitor.skipLight();
    if (keepBiomes) visitor.readBiomes();
}

}  // namespace

bool decodeChunk(VectorView record, Chunk& chunk, std::string& error, bool keepLight, chunk::PackedCellsPool* pool,
                 bool keepBiomes) {
    V18 direct(chunk, pool);
    chooseArrays(direct, keepLight, keepBiomes);
    if (direct.readDirect(record)) return true;
    chunk = Chunk{};
    NBT::Parser parser;
    CurrentLayoutFirst first(chunk, pool);
    chooseArrays(first, keepLight, keepBiomes);
    if (parser.parse(record, first, NBT::Endian::Big) < 1) {
        error = parser.error;
        return false;
    }
    const Chunk& probed = first.probed();
    if (!first.metLevel() && probed.dataVersion() >= V18::firstVersion) {
        chunk.setDataVersion(probed.dataVersion());
        return true;
    }
    chunk = Chunk{};
    chunk.setDataVersion(probed.dataVersion());
    chunk.setPaletteKind(probed.paletteKind());
    const std::shared_ptr<V> format = makeFormatVisitor(chunk, pool);
    chooseArrays(*format, keepLight, keepBiomes);
    if (parser.parse(record, *format, NBT::Endian::Big) < 1) {
        error = parser.error;
        return false;
    }
    format->finishBiomes();
    return true;
}

}  // namespace anvil
