// Decoding of chunk records: the probe pass plus the format pass into a Chunk, per chunk
// on one thread, over inflated records. Items per second are chunks per second per
// thread; bytes are inflated record bytes. The inflate of the same records is measured
// beside it, by the engine's inflater and by zlib alone.
//   build/bin/chunk_benchmark
// Every decoded chunk holds about 100 KB to 400 KB of cells. With glibc's default trim
// threshold (128 KB) freeing one returns those pages to the system, so the next chunk
// pays page faults for them; GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000 shows
// the decode without that cost.

#include "anvil/formats/FormatVisitor.h"
#include "io/Inflate.h"
#include "io/WholeFile.h"
#include "common/Path.h"

#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <vector>

namespace {

// 26.1.2, DataVersion 4790.
const char* const newestRecords[] = {
    "26.1.2-paper.19.1", "26.1.2-paper.13.4", "26.1.2-paper.22.2", "26.1.2-paper.21.5",
    "26.1.2-paper.16.1", "26.1.2-paper.17.3", "26.1.2-paper.19.0", "26.1.2-paper.15.1",
};

const char* const oneRecordOfEachFormat[] = {
    "1.8.31.4", "1.12.2-forge.2.11", "1.13.2.11.1", "1.16.2.6.5", "1.17.1.22.1", "1.21.1-paper.26.31",
};

std::vector<std::vector<std::uint8_t>> compressedRecords(std::span<const char* const> names) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const char* name : names)
        records.push_back(readWholeFile(joinPath(CARTOLUX_SOURCE_DIR, "tests", "data", "chunks", std::string(name) + ".zlib")));
    return records;
}

std::vector<std::vector<std::uint8_t>> inflatedRecords(std::span<const char* const> names) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& compressed : compressedRecords(names)) records.push_back(inflateBytes(compressed, zlibWindowBits));
    return records;
}

void report(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& inflated) {
    std::size_t bytes = 0;
    for (const auto& record : inflated) bytes += record.size();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inflated.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

template <const auto& names> void decodeChunks(benchmark::State& state) {
    const auto records = inflatedRecords(names);
    std::string error;
    for (auto _ : state) {
        for (const auto& record : records) {
            Chunk chunk;
            if (!anvil::decodeChunk(record, chunk, error)) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(chunk.sections().size());
        }
    }
    report(state, records);
}
BENCHMARK(decodeChunks<newestRecords>)->Name("decodeNewestChunks");
BENCHMARK(decodeChunks<oneRecordOfEachFormat>)->Name("decodeChunksOfEachFormat");

template <auto inflater> void inflateNewestChunks(benchmark::State& state) {
    const auto records = compressedRecords(newestRecords);
    for (auto _ : state)
        for (const auto& record : records) benchmark::DoNotOptimize(inflater(record, zlibWindowBits, inflateLimit));
    report(state, inflatedRecords(newestRecords));
}
BENCHMARK(inflateNewestChunks<inflateBytes>)->Name("inflateNewestChunks");
BENCHMARK(inflateNewestChunks<inflateStreaming>)->Name("inflateNewestChunksWithZlib");

}  // namespace

BENCHMARK_MAIN();
