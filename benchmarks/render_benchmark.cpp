// Throughput and peak memory of the Java render against the cost of merely reading and
// inflating the same chunks.
//
//     render_benchmark OUTPUT_FOLDER COLORS WORLD... [--runs N]
//
// WORLD is a world folder (its overworld region folder is used) or a region folder. For
// each world it measures, each figure the best of N runs (default 3; the machine is shared,
// so the best run is the one least disturbed by other load; the measurements take turns):
//   read          reading every region file whole
//   zlib          reading and inflating every chunk record with zlib
//   libdeflate    the same with libdeflate
//   image         the whole render as one PNG ("image", default options), 1 and 2 threads
//   opaque, color the same with --opaque and with the colour height map, 2 threads
//   map           one PNG per region, 2 threads
//   relief        "image" and "map" with shaded relief, 2 threads
//   web           the "web" output, 2 threads: first into an empty folder, then again on the
//                 unchanged world, then after touching one region file, against "image" of
//                 that region file alone
// in chunks per second, the peak memory of every render (each runs in a child process),
// where the render's time goes (stage timers summed over threads), and the ratios the
// render is judged by. benchmarks/render_benchmark.sh generates the benchmark worlds.

#include "anvil/Worker.h"
#include "common/MemoryReuse.h"
#include "render/Options.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>
#include <zlib.h>
#ifdef CARTOLUX_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

enum class Inflater { None, Zlib, Libdeflate };

// Inflates one zlib stream into `output` (reused between calls); false on damage.
bool zlibInflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& output) {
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

#ifdef CARTOLUX_HAVE_LIBDEFLATE
bool libdeflateInflate(libdeflate_decompressor* decompressor, const std::uint8_t* data, std::size_t size,
                       std::vector<std::uint8_t>& output) {
    if (output.size() < size * 4) output.resize(size * 4);
    while (true) {
        std::size_t produced = 0;
        auto status = libdeflate_zlib_decompress(decompressor, data, size, output.data(), output.size(), &produced);
        if (status != LIBDEFLATE_INSUFFICIENT_SPACE) return status == LIBDEFLATE_SUCCESS;
        output.resize(output.size() * 2);
    }
}
#endif

// Reads one region file and inflates every chunk record; returns the number of chunks.
int inflateRegion(const fs::path& path, Inflater inflater) {
    std::vector<std::uint8_t> file = readFile(path);
    if (file.size() < 8192) return 0;
    std::vector<std::uint8_t> output;
#ifdef CARTOLUX_HAVE_LIBDEFLATE
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
#endif
    int chunks = 0;
    for (int i = 0; i < 1024; ++i) {
        std::size_t offset = ((file[i * 4] << 16) | (file[i * 4 + 1] << 8) | file[i * 4 + 2]) * std::size_t{4096};
        if (offset < 8192 || offset + 5 > file.size()) continue;
        std::size_t length = (std::size_t{file[offset]} << 24) | (file[offset + 1] << 16) | (file[offset + 2] << 8) |
                             file[offset + 3];
        if (length < 1 || offset + 4 + length > file.size()) continue;
        const std::uint8_t* payload = file.data() + offset + 5;
        bool inflated = true;
        if (inflater == Inflater::Zlib) inflated = zlibInflate(payload, length - 1, output);
#ifdef CARTOLUX_HAVE_LIBDEFLATE
        if (inflater == Inflater::Libdeflate) inflated = libdeflateInflate(decompressor.get(), payload, length - 1, output);
#endif
        if (inflated) ++chunks;
    }
    return chunks;
}

struct Figure {
    int chunks = 0;
    double seconds = 0;
    long peakKiB = 0;
    double timers[7] = {}; // Statistics::Timer order, milliseconds summed over threads
    double rate() const { return seconds > 0 ? chunks / seconds : 0; }
};

Figure inflateAll(const std::vector<fs::path>& files, Inflater inflater, int threads) {
    std::atomic<std::size_t> next = 0;
    std::atomic<int> chunks = 0;
    auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            reserveThreadHeap(); // the same memory set-up as the render's threads
            for (std::size_t i = next++; i < files.size(); i = next++) chunks += inflateRegion(files[i], inflater);
        });
    for (auto& worker : workers) worker.join();
    return {chunks, secondsSince(start)};
}

struct RenderCase {
    const char* name;
    const char* imageType;
    const char* option; // an extra option set to true, or a "mode"
    int threads;
};

Figure render(const std::string& regionFolder, const std::string& output, const std::string& colors,
              const RenderCase& c) {
    Options options;
    options["threads"] = c.threads;
    options["imageType"] = std::string(c.imageType);
    options["colors"] = colors;
    if (std::strcmp(c.option, "opaque") == 0) options["opaque"] = true;
    if (std::strcmp(c.option, "color") == 0) options["mode"] = std::string("color");
    if (std::strcmp(c.option, "relief") == 0) options["relief"] = true;
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("benchmark", std::make_shared<spdlog::sinks::null_sink_mt>()));
    std::atomic<bool> running = false;
    anvil::Worker worker(&running, options);
    std::atomic<int> chunks = 0;
    worker.firstAdvance.connect([&](int amount) { chunks += amount; });
    auto start = Clock::now();
    worker.run(regionFolder, output, 0);
    Figure figure{chunks, secondsSince(start)};
    for (int t = 0; t < 7; ++t) figure.timers[t] = worker.stats.timerValue(static_cast<Statistics::Timer>(t));
    return figure;
}

// Runs `measure` in a child process, so that its peak memory is its own.
Figure inChildProcess(const std::function<Figure()>& measure) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        Figure figure = measure();
        ssize_t written = write(pipeEnds[1], &figure, sizeof figure);
        _exit(written == sizeof figure ? 0 : 1);
    }
    close(pipeEnds[1]);
    Figure figure;
    ssize_t got = read(pipeEnds[0], &figure, sizeof figure);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (got != sizeof figure) return {};
    figure.peakKiB = usage.ru_maxrss;
    return figure;
}

// The best of `runs` runs of each measurement. The measurements take turns, run after run,
// so that a machine that gets faster or slower meanwhile favours none of them.
std::vector<Figure> bestInTurn(int runs, const std::vector<std::function<Figure()>>& measures) {
    std::vector<Figure> best(measures.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t m = 0; m < measures.size(); ++m) {
            Figure figure = inChildProcess(measures[m]);
            const long peak = std::max(best[m].peakKiB, figure.peakKiB);
            if (run == 0 || (figure.seconds > 0 && figure.seconds < best[m].seconds)) best[m] = figure;
            best[m].peakKiB = peak;
        }
    return best;
}

std::string regionFolderOf(const fs::path& world) {
    for (const char* inner : {"dimensions/minecraft/overworld/region", "region"})
        if (fs::is_directory(world / inner)) return (world / inner).string();
    return world.string();
}

std::vector<fs::path> regionFiles(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mca") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void printFigure(const char* name, const Figure& figure, double zlibRate, double libdeflateRate) {
    std::printf("  %-22s %7d chunks %7.3f s %9.0f chunks/s", name, figure.chunks, figure.seconds, figure.rate());
    if (figure.peakKiB > 0) std::printf("  peak %5ld MiB", figure.peakKiB / 1024);
    if (zlibRate > 0) std::printf("  /zlib %.2f /libdeflate %.2f", figure.rate() / zlibRate, figure.rate() / libdeflateRate);
    std::printf("\n");
}

void printStages(const Figure& figure) {
    static const char* names[7] = {"lonely", "inflate", "NBT scan", "decode", "passes", "region", "image+PNG"};
    std::printf("    where the time goes (s, summed over threads):");
    for (int t = 0; t < 7; ++t) std::printf(" %s %.2f", names[t], figure.timers[t] / 1000);
    std::printf("\n");
}

// The "web" output: a first render, a second one on the unchanged world, and one after a
// region file in the middle of the list was touched, against "image" of that file alone.
void benchmarkWeb(const std::string& regionFolder, const std::vector<fs::path>& files, const std::string& output,
                  const std::string& colors, int runs, double imageSeconds) {
    if (files.empty()) return;
    static const RenderCase web{"web", "web", "", 2};
    static const RenderCase image{"image", "image", "", 2};
    const std::string folder = output + "/web";
    const fs::path touched = files[files.size() / 2];
    const std::string alone = output + "/one-region";
    fs::remove_all(alone);
    fs::create_directories(alone);
    fs::copy_file(touched, alone / touched.filename());
    const std::vector<Figure> figures = bestInTurn(runs, {
        [&] { fs::remove_all(folder); return render(regionFolder, folder, colors, web); },
        [&] { return render(regionFolder, folder, colors, web); },
        [&] {
            fs::last_write_time(touched, fs::file_time_type::clock::now());
            return render(regionFolder, folder, colors, web);
        },
        [&] { return render(alone, output + "/one-region.png", colors, image); },
    });
    const char* names[] = {"web, first", "web, unchanged", "web, one touched", "image of that region"};
    for (std::size_t i = 0; i < figures.size(); ++i) printFigure(names[i], figures[i], 0, 0);
    printStages(figures[0]);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::printf(" web: first / image %.2f (target <= 1.5); unchanged / first %.3f (target <= 0.05); "
                "one touched / that region alone %.2f (target <= 3)\n",
                ratio(figures[0].seconds, imageSeconds), ratio(figures[1].seconds, figures[0].seconds),
                ratio(figures[2].seconds, figures[3].seconds));
}

void benchmarkWorld(const fs::path& world, const std::string& output, const std::string& colors, int runs) {
    std::string regionFolder = regionFolderOf(world);
    auto files = regionFiles(regionFolder);
    // Warms the file cache. In a child process, like every measurement: memory the parent
    // had touched would be copied on first write in every child after it.
    inChildProcess([&] { return inflateAll(files, Inflater::None, 2); });
    std::printf("%s: %zu region files\n", world.c_str(), files.size());

    std::vector<std::function<Figure()>> inflates;
    for (int threads : {1, 2})
        for (Inflater inflater : {Inflater::None, Inflater::Zlib, Inflater::Libdeflate})
            inflates.push_back([&files, inflater, threads] { return inflateAll(files, inflater, threads); });
    const std::vector<Figure> inflated = bestInTurn(runs, inflates);
    double zlibRate[3] = {}, libdeflateRate[3] = {};
    for (int threads : {1, 2}) {
        const Figure* figures = &inflated[static_cast<std::size_t>(threads - 1) * 3];
        zlibRate[threads] = figures[1].rate();
        libdeflateRate[threads] = figures[2].rate();
        std::printf(" %d thread(s)\n", threads);
        printFigure("read only", figures[0], 0, 0);
        printFigure("zlib inflate-only", figures[1], 0, 0);
        printFigure("libdeflate inflate-only", figures[2], 0, 0);
    }
    const RenderCase cases[] = {
        {"image, 1 thread", "image", "", 1}, {"image, 2 threads", "image", "", 2},
        {"opaque, 2 threads", "image", "opaque", 2}, {"color map, 2 threads", "image", "color", 2},
        {"map, 2 threads", "map", "", 2},
        {"relief, 2 threads", "image", "relief", 2}, {"relief map, 2 threads", "map", "relief", 2},
    };
    fs::create_directories(output + "/map");
    std::vector<std::function<Figure()>> renders;
    for (const auto& c : cases) {
        std::string target = output + (std::strcmp(c.imageType, "map") == 0 ? "/map" : "/benchmark.png");
        renders.push_back([&regionFolder, target, &colors, &c] { return render(regionFolder, target, colors, c); });
    }
    const std::vector<Figure> rendered = bestInTurn(runs, renders);
    double imageRate[3] = {};
    double reliefRate = 0;
    std::printf(" renders (ratios against the inflate-only rates of the same thread count)\n");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const RenderCase& c = cases[i];
        const Figure& figure = rendered[i];
        printFigure(c.name, figure, zlibRate[c.threads], libdeflateRate[c.threads]);
        printStages(figure);
        if (std::strcmp(c.option, "") == 0 && std::strcmp(c.imageType, "image") == 0) imageRate[c.threads] = figure.rate();
        if (std::strcmp(c.option, "relief") == 0 && std::strcmp(c.imageType, "image") == 0) reliefRate = figure.rate();
    }
    std::printf(" relief / image on 2 threads %.2f\n", imageRate[2] > 0 ? reliefRate / imageRate[2] : 0);
    std::printf(" image: 2 threads / 1 thread %.2f (target >= 1.85); render / zlib on 2 threads %.2f (target >= 1.0)\n",
                imageRate[1] > 0 ? imageRate[2] / imageRate[1] : 0, zlibRate[2] > 0 ? imageRate[2] / zlibRate[2] : 0);
    benchmarkWeb(regionFolder, files, output, colors, runs, rendered[1].seconds);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse(); // as the programs do
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int runs = 3;
    auto found = std::find(arguments.begin(), arguments.end(), "--runs");
    if (found != arguments.end() && found + 1 != arguments.end()) {
        runs = std::max(1, std::atoi(found[1].c_str()));
        arguments.erase(found, found + 2);
    }
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: render_benchmark OUTPUT_FOLDER COLORS WORLD... [--runs N]\n");
        return 2;
    }
    std::fflush(stdout);
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        benchmarkWorld(arguments[i], arguments[0], arguments[1], runs);
        std::fflush(stdout);
    }
    return 0;
}
