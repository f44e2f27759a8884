/*
 * Takes one record from compressed bytes to a filled Chunk in two timed stages, decompression and
 * then NBT decoding. The second stage reads a view of what the first left in the buffers or the
 * record, so neither may change in between. A failed stage adds to one counter and returns false;
 * damaged biomes are counted as well but do not fail the chunk.
 */
#include "anvil/ChunkDecoder.h"

#include "anvil/ChunkData.h"
#include "anvil/ChunkCompression.h"
#include "anvil/formats/FormatVisitor.h"
#include "render/TimeIt.h"

namespace anvil {

bool decodeChunkRecord(const ChunkData& record, Chunk& chunk, Statistics& stats, ChunkBuffers& buffers,
                       ChunkLight light, ChunkBiomeRead biomes) {
    VectorView bytes;
    ChunkDecompression status = ChunkDecompression::Done;
    stats.addTime(Statistics::Timer::Decompress, timeIt([&] { status = decompressChunk(record, buffers, bytes); }));
    if (status == ChunkDecompression::UnknownMethod) {
        stats.count(Statistics::Counter::Type);
        return false;
    }
    // Covers NothingDecoded without testing for it: that status is returned exactly when the view
    // is empty.
    if (bytes.empty()) {
        stats.count(Statistics::Counter::Compression);
        return false;
    }
    std::string error;
    bool decoded = false;
    const bool keepLight = light == ChunkLight::Keep;
    const bool keepBiomes = biomes == ChunkBiomeRead::Keep;
    stats.addTime(Statistics::Timer::Parse, timeIt([&] {
        // The packed sections come from the same buffers as the bytes being read, so one
        // ChunkBuffers can serve only one record at a time.
        decoded = decodeChunk(bytes, chunk, error, keepLight, &buffers.packedSections, keepBiomes);
    }));
    if (decoded) {
        // A chunk can thus be counted under Parse and still return true, so that counter is not
        // the number of chunks lost.
        if (chunk.biomes().damaged) {
            stats.addFailure(unreadableBiomesText);
            stats.count(Statistics::Counter::Parse);
        }
        return true;
    }
    stats.addFailure(error);
    stats.count(Statistics::Counter::Parse);
    return false;
}

} // namespace anvil
