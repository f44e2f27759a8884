// Throughput of the Java render pipeline against the cost of merely reading and inflating
// the same chunks with zlib.
//
//     render_benchmark REGION_FOLDER OUTPUT_FOLDER [COLORS]
//
// For 1 and 2 threads it measures, in chunks per second:
//   inflate-only  read every region file and inflate every chunk record with zlib
//   chunk stage   a full "image" render up to the moment all region results exist
//   whole render  the same render including the whole-image PNG
// and prints the ratios the pipeline is judged by. Run benchmarks/render_benchmark.sh to
// generate a large world first and to measure peak memory as well.

#include "anvil/Worker.h"
#include "render/Options.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Inflates one zlib stream into `output` (reused between calls); false on damage.
bool inflateRecord(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& output) {
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    std::size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (output.size() < produced + 65536) output.resize(produced + 65536);
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(output.size() - produced);
        status = inflate(&stream, Z_NO_FLUSH);
        produced = output.size() - stream.avail_out;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// Every chunk record of one region file, inflated; returns the number of chunks.
int inflateRegion(const std::filesystem::path& path) {
    std::vector<std::uint8_t> file = readFile(path);
    if (file.size() < 8192) return 0;
    std::vector<std::uint8_t> output;
    int chunks = 0;
    for (int i = 0; i < 1024; ++i) {
        std::size_t offset = ((file[i * 4] << 16) | (file[i * 4 + 1] << 8) | file[i * 4 + 2]) * std::size_t{4096};
        if (offset < 8192 || offset + 5 > file.size()) continue;
        std::size_t length = (std::size_t{file[offset]} << 24) | (file[offset + 1] << 16) | (file[offset + 2] << 8) |
                             file[offset + 3];
        if (length < 1 || offset + 4 + length > file.size()) continue;
        if (inflateRecord(file.data() + offset + 5, length - 1, output)) ++chunks;
    }
    return chunks;
}

std::vector<std::filesystem::path> regionFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mca") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct InflateResult {
    int chunks = 0;
    double seconds = 0;
};

InflateResult inflateOnly(const std::vector<std::filesystem::path>& files, int threads) {
    std::atomic<std::size_t> next = 0;
    std::atomic<int> chunks = 0;
    auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < files.size(); i = next++) chunks += inflateRegion(files[i]);
        });
    for (auto& worker : workers) worker.join();
    return {chunks, secondsSince(start)};
}

struct RenderResult {
    int chunks = 0;
    double chunkStageSeconds = 0;
    double wholeSeconds = 0;
};

RenderResult render(const std::string& regionFolder, const std::string& output, const std::string& colors,
                    const std::string& type, int threads) {
    Options options;
    options["threads"] = threads;
    options["imageType"] = type;
    options["colors"] = colors;
    std::atomic<bool> running = false;
    auto quiet = std::make_shared<spdlog::logger>("benchmark", std::make_shared<spdlog::sinks::null_sink_mt>());
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(quiet);
    anvil::Worker worker(&running, options);
    std::atomic<int> chunks = 0;
    Clock::time_point stageEnd;
    worker.firstAdvance.connect([&](int amount) { chunks += amount; });
    worker.firstFinished.connect([&] { stageEnd = Clock::now(); });
    auto start = Clock::now();
    worker.run(regionFolder, output, 0);
    RenderResult result;
    result.wholeSeconds = secondsSince(start);
    result.chunkStageSeconds = std::chrono::duration<double>(stageEnd - start).count();
    result.chunks = chunks;
    spdlog::set_default_logger(previous);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_benchmark REGION_FOLDER OUTPUT_FOLDER [COLORS]\n");
        return 2;
    }
    std::string regionFolder = argv[1];
    std::string outputFolder = argv[2];
    std::string colors = argc > 3 ? argv[3] : "blockcolor.conf";
    auto files = regionFiles(regionFolder);
    inflateOnly(files, 2); // warms the file cache

    // Each figure is the best of two runs, which keeps other load on the machine out of it.
    double inflateRate[3] = {}, stageRate[3] = {}, wholeRate[3] = {};
    for (int threads : {1, 2}) {
        InflateResult inflated;
        RenderResult rendered;
        for (int attempt = 0; attempt < 2; ++attempt) {
            InflateResult inflateRun = inflateOnly(files, threads);
            RenderResult renderRun = render(regionFolder, outputFolder + "/benchmark.png", colors, "image", threads);
            if (attempt == 0 || inflateRun.seconds < inflated.seconds) inflated = inflateRun;
            if (attempt == 0 || renderRun.chunkStageSeconds < rendered.chunkStageSeconds)
                rendered.chunkStageSeconds = renderRun.chunkStageSeconds;
            if (attempt == 0 || renderRun.wholeSeconds < rendered.wholeSeconds) rendered.wholeSeconds = renderRun.wholeSeconds;
            rendered.chunks = renderRun.chunks;
        }
        inflateRate[threads] = inflated.chunks / inflated.seconds;
        stageRate[threads] = rendered.chunks / rendered.chunkStageSeconds;
        wholeRate[threads] = rendered.chunks / rendered.wholeSeconds;
        std::printf("%d thread(s): %d chunks inflated in %.3f s, %d rendered: chunk stage %.3f s, whole %.3f s\n",
                    threads, inflated.chunks, inflated.seconds, rendered.chunks, rendered.chunkStageSeconds,
                    rendered.wholeSeconds);
        std::printf("  chunks/s  inflate-only %8.0f  chunk stage %8.0f  whole render %8.0f\n", inflateRate[threads],
                    stageRate[threads], wholeRate[threads]);
        std::printf("  chunk stage / inflate-only %.2f (target >= 0.6)\n", stageRate[threads] / inflateRate[threads]);
    }
    std::printf("chunk stage, 2 threads / 1 thread: %.2f (target >= 1.7)\n", stageRate[2] / stageRate[1]);
    std::printf("whole render / inflate-only on 2 threads: %.2f (target >= 0.2)\n", wholeRate[2] / inflateRate[2]);
    return 0;
}
