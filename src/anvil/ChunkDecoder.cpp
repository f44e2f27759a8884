#include "anvil/ChunkDecoder.h"

#include "anvil/ChunkData.h"
#include "anvil/ChunkCompression.h"
#include "anvil/formats/FormatVisitor.h"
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

} // namespace

bool decodeChunkRecord(const ChunkData& record, Chunk& chunk, Statistics& stats, ChunkLight light) {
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
    if (light == ChunkLight::Skip) format->skipLight();
    return parseWith(*format, bytes, stats, Statistics::Timer::Parse);
}

} // namespace anvil
