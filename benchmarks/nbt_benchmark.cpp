// NBT parser speed on real chunk records, beside the inflating of the same records.
// Records come from the corpus of real worlds beside the repository (../shared/corpus,
// or the folder named by CARTOLUX_CORPUS), else from the region files of tests/data.
// Records are inflated once before timing; every figure is in bytes of NBT per second.
//
//   Probe           the pre-parse: picks "DataVersion", skips every other subtree; the
//                   records stream through memory, so every record starts cold in cache
//   ProbeCached     the same, each record parsed 8 times in a row: warm in cache, as
//                   when the probe follows the inflating of the record
//   FullWalk        every tag and list element delivered, nothing skipped
//   Inflate         decompressChunk of the compressed records (the same bytes of output)
//   InflateZlibOnly zlib's streaming inflater alone
//   InflateAndProbe inflating then probing each record, as the chunk pipeline does; the
//                   difference to Inflate is what the probe adds

#include "anvil/ChunkCompression.h"
#include "io/Inflate.h"
#include "anvil/RegionDirectory.h"
#include "nbt/Parser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Record {
    std::vector<std::uint8_t> compressed;
    std::uint8_t compression;
    std::vector<std::uint8_t> document;
};

fs::path recordSource() {
    if (const char* corpus = std::getenv("CARTOLUX_CORPUS")) return corpus;
    fs::path corpus = fs::path(CARTOLUX_SOURCE_DIR) / ".." / "shared" / "corpus" / "java";
    if (fs::is_directory(corpus)) return corpus;
    return fs::path(CARTOLUX_SOURCE_DIR) / "tests" / "data" / "region";
}

void addRecords(const fs::path& folder, std::vector<Record>& records) {
    RegionDirectory directory(folder.string());
    for (const auto& region : directory) {
        for (const auto& entry : *region) {
            auto chunk = region->readChunk(entry);
            if (!chunk) continue;
            Record record{{chunk->data.begin(), chunk->data.end()}, chunk->compression, {}};
            if (decompressChunk(*chunk, record.document) == ChunkDecompression::Done) records.push_back(std::move(record));
        }
    }
}

const std::vector<Record>& records() {
    static const std::vector<Record> loaded = [] {
        std::vector<Record> all;
        for (const auto& entry : fs::recursive_directory_iterator(recordSource()))
            if (entry.is_directory() && entry.path().filename() == "region") addRecords(entry.path(), all);
        if (all.empty()) addRecords(recordSource(), all);
        return all;
    }();
    return loaded;
}

std::int64_t documentBytes() {
    std::int64_t total = 0;
    for (const auto& record : records()) total += static_cast<std::int64_t>(record.document.size());
    return total;
}

// The probe visitor of the chunk pipeline: "DataVersion" is all it takes.
struct ProbeVisitor : NBT::Visitor {
    std::int32_t dataVersion = 0;
    bool visit(const NBT::Tag& tag) override {
        if (tag.isNamed("") || tag.isNamed("Level")) return false;
        if (tag.isNamed("DataVersion")) dataVersion = tag.get<std::int32_t>();
        return true;
    }
};

std::int64_t probe(VectorView document) {
    ProbeVisitor visitor;
    NBT::Parser parser;
    return parser.parse(document, visitor, NBT::Endian::Big);
}

void Probe(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& record : records()) benchmark::DoNotOptimize(probe(record.document));
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.counters["records"] = static_cast<double>(records().size());
}

void ProbeCached(benchmark::State& state) {
    constexpr int repeats = 8;
    for (auto _ : state)
        for (const auto& record : records())
            for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(probe(record.document));
    state.SetBytesProcessed(state.iterations() * documentBytes() * repeats);
}

void FullWalk(benchmark::State& state) {
    NBT::Parser parser;
    std::int64_t seen = 0;
    NBT::Parser::TagCallback onTag = [&](const NBT::Tag&) { return ++seen, false; };
    NBT::Parser::ValueCallback onValue = [&](const NBT::Value&) { return ++seen, false; };
    for (auto _ : state)
        for (const auto& record : records()) benchmark::DoNotOptimize(parser.parse(record.document, onTag, onValue, NBT::Endian::Big));
    benchmark::DoNotOptimize(seen);
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

std::vector<std::uint8_t> inflate(const Record& record) {
    ChunkData chunk;
    chunk.compression = record.compression;
    chunk.data = record.compressed;
    std::vector<std::uint8_t> document;
    decompressChunk(chunk, document);
    return document;
}

void Inflate(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& record : records()) benchmark::DoNotOptimize(inflate(record));
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

void InflateAndProbe(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& record : records()) benchmark::DoNotOptimize(probe(inflate(record)));
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

// zlib alone, as inflateBytes would run without its libdeflate path.
void InflateZlibOnly(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& record : records())
            benchmark::DoNotOptimize(inflateStreaming(record.compressed, record.compression == 1 ? gzipWindowBits : zlibWindowBits));
    state.SetBytesProcessed(state.iterations() * documentBytes());
}

// Loads the records before any timing starts.
const bool loadedBeforeTiming = !records().empty();

BENCHMARK(Probe)->Unit(benchmark::kMillisecond);
BENCHMARK(ProbeCached)->Unit(benchmark::kMillisecond);
BENCHMARK(FullWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateAndProbe)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateZlibOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
