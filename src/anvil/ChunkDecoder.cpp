#include "anvil/ChunkDecoder.h"

#include "anvil/ChunkData.h"
#include "anvil/ChunkCompression.h"
#include "anvil/FormatVisitor.h"
#include "nbt/Parser.h"
#include "render/TimeIt.h"

namespace anvil {

namespace {

bool parseWith(NBT::Visitor& visitor, const std::vector<std::uint8_t>& bytes, Statistics& stats,
               Statistics::Timer timer) {
    NBT::Parser parser;
    std::int64_t parsed = 0;
    stats.addTime(timer, timeIt([&] { parsed = parser.parse(bytes, visitor, NBT::Endian::Big); }));
    if (parsed > 0) return true;
    stats.addFailure(parser.error);
    stats.count(Statistics::Counter::Parse);
    return false;
}

// Chunks stored before the game wrote any format version are decoded with numeric block
// ids; a chunk whose palette kind was left unset still names the palette it filled.
void settlePaletteKind(Chunk& chunk) {
    if (chunk.paletteKind() != PaletteKind::Unset) return;
    if (!chunk.ids().empty() && chunk.names().empty()) chunk.setPaletteKind(PaletteKind::NumericIds);
    if (chunk.ids().empty() && !chunk.names().empty()) chunk.setPaletteKind(PaletteKind::BlockNames);
}

} // namespace

bool decodeChunkRecord(const ChunkData& record, Chunk& chunk, Statistics& stats) {
    std::vector<std::uint8_t> bytes;
    ChunkDecompression status = ChunkDecompression::Done;
    stats.addTime(Statistics::Timer::Decompress, timeIt([&] { status = decompressChunk(record, bytes); }));
    if (status == ChunkDecompression::UnknownMethod) {
        stats.count(Statistics::Counter::Type);
        return false;
    }
    if (bytes.empty()) {
        stats.count(Statistics::Counter::Compression);
        return false;
    }
    V probe(chunk);
    if (!parseWith(probe, bytes, stats, Statistics::Timer::PreParse)) return false;
    std::shared_ptr<V> format = makeFormatVisitor(chunk);
    if (!parseWith(*format, bytes, stats, Statistics::Timer::Parse)) return false;
    settlePaletteKind(chunk);
    return true;
}

} // namespace anvil
