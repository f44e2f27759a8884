// Decoding of chunk records of the newest format (26.1.2, DataVersion 4790): the probe
// pass plus the format pass into a Chunk, per chunk on one thread, over inflated records.
// The inflate of the same records is measured beside it for comparison.
//   build/bin/chunk_benchmark

#include "anvil/FormatVisitor.h"
#include "anvil/Inflate.h"
#include "anvil/WholeFile.h"
#include "common/Path.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* const newestRecords[] = {
    "26.1.2-paper.19.1", "26.1.2-paper.13.4", "26.1.2-paper.22.2", "26.1.2-paper.21.5",
    "26.1.2-paper.16.1", "26.1.2-paper.17.3", "26.1.2-paper.19.0", "26.1.2-paper.15.1",
};

std::vector<std::uint8_t> compressedRecord(const std::string& name) {
    return readWholeFile(joinPath(CARTOLUX_SOURCE_DIR, "tests", "data", "chunks", name + ".zlib"));
}

void reportPerChunk(benchmark::State& state, std::size_t bytesPerRound, std::size_t chunksPerRound) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * chunksPerRound));  // chunks/s
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerRound));   // inflated bytes/s
}

void decodeNewestChunks(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> records;
    std::size_t bytes = 0;
    for (const char* name : newestRecords) {
        records.push_back(inflateBytes(compressedRecord(name), zlibWindowBits));
        bytes += records.back().size();
    }
    std::string error;
    for (auto _ : state) {
        for (const auto& record : records) {
            Chunk chunk;
            if (!anvil::decodeChunk(record, chunk, error)) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(chunk.sections().size());
        }
    }
    reportPerChunk(state, bytes, records.size());
}
BENCHMARK(decodeNewestChunks);

// The inflate of the same records, by the engine's inflater and by zlib alone.
template <auto inflater> void inflateNewestChunks(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> records;
    std::size_t bytes = 0;
    for (const char* name : newestRecords) {
        records.push_back(compressedRecord(name));
        bytes += inflater(records.back(), zlibWindowBits).size();
    }
    for (auto _ : state)
        for (const auto& record : records) benchmark::DoNotOptimize(inflater(record, zlibWindowBits));
    reportPerChunk(state, bytes, records.size());
}
BENCHMARK(inflateNewestChunks<inflateBytes>)->Name("inflateNewestChunks");
BENCHMARK(inflateNewestChunks<inflateStreaming>)->Name("inflateNewestChunksWithZlib");

}  // namespace

BENCHMARK_MAIN();
