#include "anvil/formats/FormatVisitor.h"

#include "anvil/formats/V13.h"
#include "anvil/formats/V18.h"
#include "anvil/formats/V3.h"
#include "nbt/Parser.h"

namespace anvil {

namespace {

constexpr std::int32_t firstNamePaletteVersion = 1444;
constexpr std::int32_t firstNonSpanningVersion = 2566;
constexpr std::int32_t firstBlockStatesVersion = 2834;

}  // namespace

std::shared_ptr<V> makeFormatVisitor(Chunk& chunk) {
    const std::int32_t version = chunk.dataVersion();
    if (version < firstNamePaletteVersion) return std::make_shared<V3>(chunk);
    if (version < firstNonSpanningVersion) return std::make_shared<V13>(chunk);
    if (version < firstBlockStatesVersion) return std::make_shared<V16>(chunk);
    return std::make_shared<V18>(chunk);
}

bool decodeChunk(VectorView record, Chunk& chunk, std::string& error) {
    NBT::Parser parser;
    V probe(chunk);
    if (parser.parse(record, probe, NBT::Endian::Big) < 1) {
        error = parser.error;
        return false;
    }
    const std::shared_ptr<V> format = makeFormatVisitor(chunk);
    if (parser.parse(record, *format, NBT::Endian::Big) < 1) {
        error = parser.error;
        return false;
    }
    return true;
}

}  // namespace anvil
