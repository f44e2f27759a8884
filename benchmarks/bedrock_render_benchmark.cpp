// Throughput of the Bedrock render against the cost of merely reading the same LevelDB
// files and decompressing every block.
//
//     bedrock_render_benchmark generate DB_FOLDER TABLES CHUNKS
//     bedrock_render_benchmark measure DB_FOLDER OUTPUT_FOLDER COLORS [--runs N]
//
// "generate" writes a world of CHUNKS Overworld chunks in TABLES raw-deflate tables and a
// log (with the test writers): terrain of three sub-chunks per chunk, and one chunk in a
// hundred with its height record in the following file, as real stores have. "measure"
// prints, for 1 and 2 threads, chunks per second for reading and decompressing every
// table and the log, and for a whole "image" render, and the ratios the render is judged
// by, each figure the best of N runs (default 3, the measurements taking turns); DB_FOLDER
// may be the "db" folder of any world. On a shared machine the wall-clock figures follow
// the other load; the processor seconds the process used (all threads) are printed beside
// them. Then the stages of a 1-thread render, in milliseconds: reading the files,
// inflating their blocks, indexing the chunks several files share, decoding records (the
// loads less the two before), the drawing passes, and composing regions and the picture.
// benchmarks/bedrock_render_benchmark.sh also measures peak memory.

#include "bedrock/Worker.h"
#include "common/MemoryReuse.h"
#include "leveldb/LevelDirectory.h"
#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"
#include "render/Options.h"
#include "support/Deflate.h"
#include "support/LevelDbBuilder.h"
#include "support/SubChunkRecords.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
double processorSecondsSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// Wall-clock and processor seconds: the least of the runs so far.
struct Seconds {
    double wall = 1e30;
    double processor = 1e30;
};

// The best seconds of `runs` runs of each piece of work. The pieces take turns, run after
// run, so that a machine that gets faster or slower meanwhile favours none of them.
std::vector<Seconds> bestInTurn(int runs, const std::vector<std::function<void()>>& works) {
    std::vector<Seconds> best(works.size());
    for (int repeat = 0; repeat < runs; ++repeat)
        for (std::size_t w = 0; w < works.size(); ++w) {
            auto start = Clock::now();
            std::clock_t processorStart = std::clock();
            works[w]();
            best[w].wall = std::min(best[w].wall, secondsSince(start));
            best[w].processor = std::min(best[w].processor, processorSecondsSince(processorStart));
        }
    return best;
}

std::string text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

std::string recordKey(std::int32_t x, std::int32_t z, std::uint8_t tag, int subChunk = -1) {
    std::string key;
    for (std::int32_t value : {x, z})
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
    key.push_back(static_cast<char>(tag));
    if (subChunk >= 0) key.push_back(static_cast<char>(subChunk));
    return key;
}

// Rolling terrain: the top block height of column (x, z) in world coordinates.
int surfaceAt(int x, int z) { return 40 + static_cast<int>(8 * std::sin(x * 0.05) + 6 * std::cos(z * 0.07)); }

const std::vector<BlockEntry> palette = {{"minecraft:air", {}},   {"minecraft:stone", {}}, {"minecraft:dirt", {}},
                                         {"minecraft:grass_block", {}}, {"minecraft:water", {}},
                                         {"minecraft:sand", {}}};

void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The 3D biomes after the heights, as the game writes them: a uniform storage for the
// lowest sub-chunk, one of three biomes by x (2 bits per block) for those around the
// surface, and "the same as below" (0xff) for the rest of the 24.
void appendBiomes(std::vector<std::uint8_t>& record, int chunkX, int chunkZ) {
    const std::uint32_t biomes[] = {1, 4, 6};  // plains, forest, swamp
    record.push_back(0);
    appendLittleEndian(record, biomes[static_cast<unsigned>(chunkX + chunkZ) % 3]);
    for (int storage = 1; storage < 24; ++storage) {
        if (storage > 3) {
            record.push_back(0xff);
            continue;
        }
        record.push_back(2 << 1);
        for (std::uint32_t word = 0; word < 256; ++word) {
            std::uint32_t packed = 0;
            for (std::uint32_t i = 0; i < 16; ++i) packed |= ((word * 16 + i) / 256 / 6) << (2 * i);
            appendLittleEndian(record, packed);
        }
        appendLittleEndian(record, 3);
        for (std::uint32_t id : biomes) appendLittleEndian(record, id);
    }
}

std::vector<TableEntry> chunkRecords(int chunkX, int chunkZ, std::uint64_t sequence) {
    std::vector<std::int16_t> heights(256);
    std::vector<std::vector<std::uint16_t>> sections(2, std::vector<std::uint16_t>(4096));
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            const int top = surfaceAt(chunkX * 16 + x, chunkZ * 16 + z);
            heights[z * 16 + x] = static_cast<std::int16_t>(top + 1 + 64);
            for (int section = 0; section < 2; ++section)
                for (int y = 0; y < 16; ++y) {
                    const int height = 16 + section * 16 + y;
                    std::uint16_t block = height < top - 3 ? 1 : height < top ? 2 : height == top ? 3 : 0;
                    if (top < 36 && height == top) block = 5;
                    sections[section][x * 256 + z * 16 + y] = block;
                }
        }
    std::vector<TableEntry> records;
    std::vector<std::uint8_t> heightsAndBiomes = heightRecord(heights, 0);
    appendBiomes(heightsAndBiomes, chunkX, chunkZ);
    records.push_back({recordKey(chunkX, chunkZ, 43), sequence, LevelDB::EntryKind::Value, text(heightsAndBiomes)});
    records.push_back({recordKey(chunkX, chunkZ, 47, 0), sequence, LevelDB::EntryKind::Value,
                       text(subChunkV9(0, {uniformLayer(1, palette[1])}))});
    for (int section = 0; section < 2; ++section)
        records.push_back({recordKey(chunkX, chunkZ, 47, section + 1), sequence, LevelDB::EntryKind::Value,
                           text(subChunkV9(static_cast<std::int8_t>(section + 1), {paletteLayer(4, sections[section], palette)}))});
    return records;
}

void sortForTable(std::vector<TableEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const TableEntry& a, const TableEntry& b) {
        return a.userKey != b.userKey ? a.userKey < b.userKey : a.sequence > b.sequence;
    });
}

int generate(const std::string& folder, int tables, int chunks) {
    fs::create_directories(folder);
    const int side = static_cast<int>(std::ceil(std::sqrt(chunks)));
    const int perFile = (chunks + tables) / (tables + 1);
    std::vector<std::vector<TableEntry>> files(tables + 1);
    for (int i = 0; i < chunks; ++i) {
        const int file = std::min(i / perFile, tables);
        auto records = chunkRecords(i % side, i / side, static_cast<std::uint64_t>(i) + 1);
        // One chunk in a hundred keeps its heights in the next file.
        if (i % 100 == 7 && file < tables) files[file + 1].push_back(records[0]), records.erase(records.begin());
        files[file].insert(files[file].end(), records.begin(), records.end());
    }
    for (int t = 0; t < tables; ++t) {
        sortForTable(files[t]);
        char name[32];
        std::snprintf(name, sizeof name, "%06d.ldb", t + 5);
        writeFile(fs::path(folder) / name, buildTable(files[t], {.compression = 4, .entriesPerBlock = 4}));
    }
    LogWriter log;
    for (const TableEntry& entry : files[tables])
        log.addRecord(writeBatch(entry.sequence, {putOp(entry.userKey, entry.value)}));
    writeFile(fs::path(folder) / "000900.log", log.bytes);
    std::printf("%d chunks in %d tables and a log written to %s\n", chunks, tables, folder.c_str());
    return 0;
}

// Reads the bytes of every file, inflating nothing.
void readBytes(const std::string& folder) {
    LevelDirectory directory(folder);
    for (const auto& file : directory.tableFiles) {
        file->open(folder);
        file->readAll();
        file->closeOrDefer();
    }
    directory.openLogFile()->readAll();
}

// Reads every file and decompresses every block, `threads` files at a time.
std::size_t readEverything(const std::string& folder, int threads) {
    LevelDirectory directory(folder);
    std::vector<std::shared_ptr<LevelFile>> files(directory.tableFiles.begin(), directory.tableFiles.end());
    std::atomic<std::size_t> next = 0, entries = 0;
    auto work = [&] {
        reserveThreadHeap(); // the same memory set-up as the render's threads
        for (std::size_t i = next++; i <= files.size(); i = next++) {
            std::shared_ptr<LevelFile> file = i < files.size() ? files[i] : directory.openLogFile();
            if (i < files.size()) file->open(folder);
            std::unique_ptr<LevelDB::Reader> reader;
            if (i < files.size()) reader = std::make_unique<LevelDB::LevelReader>();
            else reader = std::make_unique<LevelDB::LogReader>();
            reader->readEntries(file->readAll(), [&](const LevelDB::Entry&) { ++entries; });
            file->closeOrDefer();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    for (auto& thread : pool) thread.join();
    return entries;
}

// What one render counted: the chunks it drew and the seconds of its stages, summed over
// the threads that ran them.
struct RenderFigures {
    int chunks = 0;
    double index = 0, loads = 0, passes = 0, composition = 0;
};

RenderFigures renderWorld(const std::string& folder, const std::string& output, const std::string& colors, int threads) {
    Options options;
    options["threads"] = threads;
    options["imageType"] = std::string("image");
    options["colors"] = colors;
    std::atomic<bool> running = false;
    bedrock::Worker worker(&running, options);
    worker.run(folder, output, 0);
    using Timer = Statistics::Timer;
    const auto seconds = [&worker](Timer timer) { return worker.stats.timerValue(timer) / 1000; };
    return {worker.chunksDrawn, seconds(Timer::PreParse), seconds(Timer::Parse), seconds(Timer::Render),
            seconds(Timer::Lonely) + seconds(Timer::RenderRegion) + seconds(Timer::RenderImage)};
}

// The stages of a 1-thread render in milliseconds; reading and inflating are measured on
// their own (`read`, `readAndInflate`, processor seconds) and taken from the loads.
void printStages(const RenderFigures& render, double read, double readAndInflate) {
    const double decode = std::max(0.0, render.loads - readAndInflate);
    std::printf("stages of a 1-thread render, ms:\n");
    std::printf("  read %.0f, inflate %.0f, index %.0f, decode %.0f, passes %.0f, composition %.0f\n", read * 1000,
                (readAndInflate - read) * 1000, render.index * 1000, decode * 1000, render.passes * 1000,
                render.composition * 1000);
}

int measure(const std::string& folder, const std::string& output, const std::string& colors, int runs) {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("quiet", std::make_shared<spdlog::sinks::null_sink_mt>()));
    fs::create_directories(output);
    const std::string picture = (fs::path(output) / "world.png").string();
    RenderFigures oneThread;
    std::vector<std::function<void()>> works;
    for (int threads : {1, 2}) {
        works.push_back([&folder, threads] { readEverything(folder, threads); });
        works.push_back([&, threads] {
            const RenderFigures figures = renderWorld(folder, picture, colors, threads);
            if (threads == 1) oneThread = figures;
        });
    }
    works.push_back([&folder] { readBytes(folder); });
    const std::vector<Seconds> best = bestInTurn(runs, works);
    const double chunks = std::max(1, oneThread.chunks);
    double read[3] = {}, render[3] = {}, readCpu[3] = {}, renderCpu[3] = {};
    for (int threads : {1, 2}) {
        const Seconds* seconds = &best[static_cast<std::size_t>(threads - 1) * 2];
        read[threads] = chunks / seconds[0].wall;
        readCpu[threads] = chunks / seconds[0].processor;
        render[threads] = chunks / seconds[1].wall;
        renderCpu[threads] = chunks / seconds[1].processor;
    }
    std::printf("chunks drawn: %.0f\n", chunks);
    std::printf("%-34s %10s %10s\n", "", "1 thread", "2 threads");
    std::printf("%-34s %10.0f %10.0f\n", "read and decompress, chunks/s", read[1], read[2]);
    std::printf("%-34s %10.0f %10.0f\n", "whole render, chunks/s", render[1], render[2]);
    std::printf("%-34s %10.0f %10.0f\n", "read, chunks per processor-s", readCpu[1], readCpu[2]);
    std::printf("%-34s %10.0f %10.0f\n", "render, chunks per processor-s", renderCpu[1], renderCpu[2]);
    std::printf("render / read, 2 threads: %.2f (target 0.7)\n", render[2] / read[2]);
    std::printf("render, 2 threads / 1 thread: %.2f (target 1.7)\n", render[2] / render[1]);
    printStages(oneThread, best[4].processor, best[0].processor);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse(); // as the programs do
    if (argc == 5 && std::string(argv[1]) == "generate") return generate(argv[2], std::stoi(argv[3]), std::stoi(argv[4]));
    const bool runsGiven = argc == 7 && std::string(argv[5]) == "--runs";
    if ((argc == 5 || runsGiven) && std::string(argv[1]) == "measure")
        return measure(argv[2], argv[3], argv[4], runsGiven ? std::max(1, std::atoi(argv[6])) : 3);
    std::fprintf(stderr, "usage: %s generate DB_FOLDER TABLES CHUNKS | measure DB_FOLDER OUTPUT_FOLDER COLORS [--runs N]\n",
                 argv[0]);
    return 2;
}
