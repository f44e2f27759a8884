// LevelDB reading speed on one thread, on the real "db" folder with the most table bytes at
// hand: the folder named by CARTOLUX_LEVELDB, else the largest under the corpus of real worlds beside the
// repository (../shared/corpus/bedrock, or CARTOLUX_CORPUS/bedrock), else the test data.
// Files are read into memory before timing, except where noted.
//
//   Tables            every entry of every table: blocks inflated and walked; bytes are
//                     table file bytes
//   Log               every entry of the log; bytes are log file bytes
//   NewestVersions    the first pass of version resolution over all files, from disk
//   BedrockDimensions the chunk counts of a world's summary, from disk

#include "leveldb/LevelDirectory.h"
#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"
#include "leveldb/StoreVersions.h"
#include "world/DimensionCounts.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::uintmax_t tableBytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".ldb") total += entry.file_size();
    return total;
}

fs::path largestStore(const fs::path& root) {
    fs::path best;
    std::uintmax_t bestBytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory() || entry.path().filename() != "db") continue;
        if (std::uintmax_t bytes = tableBytes(entry.path()); bytes > bestBytes) {
            best = entry.path();
            bestBytes = bytes;
        }
    }
    return best;
}

const std::string& storeFolder() {
    static const std::string folder = [] {
        if (const char* chosen = std::getenv("CARTOLUX_LEVELDB")) return std::string(chosen);
        fs::path corpus = fs::path(CARTOLUX_SOURCE_DIR) / ".." / "shared" / "corpus";
        if (const char* named = std::getenv("CARTOLUX_CORPUS")) corpus = named;
        fs::path root = fs::is_directory(corpus / "bedrock") ? corpus / "bedrock"
                                                             : fs::path(CARTOLUX_SOURCE_DIR) / "tests" / "data" / "bedrock";
        return largestStore(root).string();
    }();
    return folder;
}

struct Images {
    std::vector<std::vector<std::uint8_t>> tables;
    std::vector<std::uint8_t> log;
};

const Images& images() {
    static const Images loaded = [] {
        Images result;
        LevelDirectory directory(storeFolder());
        for (auto file = directory.begin(); file != directory.end(); ++file) result.tables.push_back((*file)->readAll());
        result.log = directory.openLogFile()->readAll();
        return result;
    }();
    return loaded;
}

void report(benchmark::State& state, std::size_t bytes, std::size_t entries) {
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["entries/s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(storeFolder());
}

void Tables(benchmark::State& state) {
    std::size_t bytes = 0, entries = 0;
    for (const auto& table : images().tables) bytes += table.size();
    for (auto _ : state) {
        entries = 0;
        for (const auto& table : images().tables) {
            LevelDB::LevelReader reader;
            reader.readEntries(table, [&](const LevelDB::Entry& entry) {
                benchmark::DoNotOptimize(entry.value.data());
                ++entries;
            });
        }
    }
    report(state, bytes, entries);
}

void Log(benchmark::State& state) {
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        LevelDB::LogReader reader;
        reader.readEntries(images().log, [&](const LevelDB::Entry& entry) {
            benchmark::DoNotOptimize(entry.value.data());
            ++entries;
        });
    }
    report(state, images().log.size(), entries);
}

std::size_t allBytes() {
    std::size_t bytes = images().log.size();
    for (const auto& table : images().tables) bytes += table.size();
    return bytes;
}

void NewestVersions(benchmark::State& state) {
    std::size_t keys = 0;
    for (auto _ : state) {
        LevelDirectory directory(storeFolder());
        keys = LevelDB::collectNewestVersions(directory).keyCount();
    }
    report(state, allBytes(), keys);
}

void BedrockDimensions(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Minecraft::bedrockDimensions(storeFolder()));
    report(state, allBytes(), 0);
}

BENCHMARK(Tables)->Unit(benchmark::kMillisecond);
BENCHMARK(Log)->Unit(benchmark::kMillisecond);
BENCHMARK(NewestVersions)->Unit(benchmark::kMillisecond);
BENCHMARK(BedrockDimensions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("quiet", std::make_shared<spdlog::sinks::null_sink_mt>()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
