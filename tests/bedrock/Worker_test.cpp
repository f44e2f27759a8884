#include "bedrock/Worker.h"

#include "render/BlockColorTable.h"
#include "support/LevelDbBuilder.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/SubChunkRecords.h"
#include "support/TempFolder.h"
#include "support/ShippedColors.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;
using LevelDB::EntryKind;

const std::string colorFile = shippedColorFile();
const std::string testData = CARTOLUX_TEST_DATA;


std::string text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The records of an Overworld chunk whose section 0 is all `block`, with heights 16.
std::string heightsOf16() { return text(heightRecord(std::vector<std::int16_t>(256, 64 + 16))); }
std::string sectionOf(const std::string& block) { return text(subChunkV9(0, {uniformLayer(1, {block, {}})})); }

struct RenderRun {
    int firstTotal = 0;
    int firstDone = 0;
    std::map<std::string, int> failures;
    int parseFailures = 0;
    DecodedPng png;
};

RenderRun render(const std::string& db, const std::string& output, int threads = 2,
                 std::size_t redrawValueBytes = std::size_t{64} << 20, const Options& pictureOptions = {}) {
    Options options = pictureOptions;
    options["threads"] = threads;
    options["imageType"] = std::string("image");
    options["colors"] = colorFile;
    std::atomic<bool> running = false;
    bedrock::Worker worker(&running, options);
    worker.redrawValueBytes = redrawValueBytes;
    RenderRun run;
    worker.firstTotal.connect([&](int total) { run.firstTotal = total; });
    worker.firstAdvance.connect([&](int amount) { run.firstDone += amount; });
    LogCapture log;
    worker.run(db, output, 0);
    run.failures = worker.stats.failureCounts();
    run.parseFailures = worker.stats.counterValue(Statistics::Counter::Parse);
    run.png = readPng(output);
    return run;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pixel (x, z) of chunk (cx, cz) in a whole image of region (0, 0) alone.
RGBA pixelOf(const DecodedPng& png, int chunkX, int chunkZ, int x = 5, int z = 5) {
    return png.at(static_cast<std::uint32_t>(chunkX * 16 + x), static_cast<std::uint32_t>(chunkZ * 16 + z));
}

// Chunks 0 to 4 along z = 0; each test gives some of them records spread over files.
class BedrockWorker : public TempFolderTest {
protected:
    std::string db() const { return path("db"); }
    void table(const std::string& name, const std::vector<TableEntry>& entries) {
        folder("db");
        std::vector<TableEntry> sorted = entries;
        std::sort(sorted.begin(), sorted.end(), [](const TableEntry& a, const TableEntry& b) {
            return a.userKey != b.userKey ? a.userKey < b.userKey : a.sequence > b.sequence;
        });
        writeBytes(path("db/" + name), buildTable(sorted, {.compression = 4}));
    }
    void log(const std::vector<std::pair<std::uint64_t, std::vector<BatchOp>>> batches) {
        folder("db");
        LogWriter writer;
        for (const auto& [sequence, operations] : batches) writer.addRecord(writeBatch(sequence, operations));
        writeBytes(path("db/000020.log"), writer.bytes);
    }
    // A chunk with both records in one table entry list.
    static std::vector<TableEntry> wholeChunk(int x, const std::string& block, std::uint64_t sequence) {
        return {{recordKey(x, 0, 43), sequence, EntryKind::Value, heightsOf16()},
                {recordKey(x, 0, 47, 0), sequence, EntryKind::Value, sectionOf(block)}};
    }
};

} // namespace

TEST_F(BedrockWorker, ChunkWithRecordsInSeveralFilesIsDrawnWhole) {
    // Chunk 1: heights in the older table, blocks in the newer one and nothing in the log.
    std::vector<TableEntry> older = wholeChunk(0, "minecraft:stone", 1);
    older.push_back({recordKey(1, 0, 43), 2, EntryKind::Value, heightsOf16()});
    table("000005.ldb", older);
    std::vector<TableEntry> newer = wholeChunk(2, "minecraft:stone", 3);
    newer.push_back({recordKey(1, 0, 47, 0), 4, EntryKind::Value, sectionOf("minecraft:sand")});
    table("000007.ldb", newer);
    // Chunk 3: blocks in a table, heights in the log.
    table("000009.ldb", {{recordKey(3, 0, 47, 0), 5, EntryKind::Value, sectionOf("minecraft:sand")}});
    log({{6, {putOp(recordKey(3, 0, 43), heightsOf16())}}});

    RenderRun run = render(db(), path("world.png"));
    ASSERT_TRUE(run.png.ok);
    EXPECT_EQ(pixelOf(run.png, 0, 0), colorOf("minecraft:stone"));
    EXPECT_EQ(pixelOf(run.png, 1, 0), colorOf("minecraft:sand"));
    EXPECT_EQ(pixelOf(run.png, 2, 0), colorOf("minecraft:stone"));
    EXPECT_EQ(pixelOf(run.png, 3, 0), colorOf("minecraft:sand"));
    EXPECT_EQ(run.firstTotal, 4);
    EXPECT_EQ(run.firstDone, 4);
    EXPECT_TRUE(run.failures.empty());
}

TEST_F(BedrockWorker, OnlyTheNewestVersionOfARecordCounts) {
    // Chunk 1: an old copy in the higher-numbered table loses to a newer one in the older
    // table. Chunk 2: the log's newer copy wins over the table. Chunk 3: deleted in the log.
    std::vector<TableEntry> first = wholeChunk(0, "minecraft:stone", 1);
    first.push_back({recordKey(1, 0, 43), 10, EntryKind::Value, heightsOf16()});
    first.push_back({recordKey(1, 0, 47, 0), 10, EntryKind::Value, sectionOf("minecraft:sand")});
    table("000005.ldb", first);
    std::vector<TableEntry> second = wholeChunk(2, "minecraft:stone", 4);
    second.push_back({recordKey(1, 0, 47, 0), 3, EntryKind::Value, sectionOf("minecraft:stone")});
    auto deleted = wholeChunk(3, "minecraft:stone", 4);
    second.insert(second.end(), deleted.begin(), deleted.end());
    auto neighbour = wholeChunk(4, "minecraft:stone", 4);
    second.insert(second.end(), neighbour.begin(), neighbour.end());
    table("000007.ldb", second);
    log({{20, {putOp(recordKey(2, 0, 47, 0), sectionOf("minecraft:sand")), deleteOp(recordKey(3, 0, 47, 0))}}});

    RenderRun run = render(db(), path("world.png"));
    ASSERT_TRUE(run.png.ok);
    EXPECT_EQ(pixelOf(run.png, 1, 0), colorOf("minecraft:sand"));
    EXPECT_EQ(pixelOf(run.png, 2, 0), colorOf("minecraft:sand"));
    EXPECT_EQ(pixelOf(run.png, 3, 0), RGBA{}) << "the deleted sub-chunk is not drawn";
    EXPECT_EQ(pixelOf(run.png, 4, 0), colorOf("minecraft:stone"));
}

// Random histories of section 0 of a 6 x 6 patch of chunks, written over three tables
// and the log with small blocks: puts of several blocks and deletions, in any file, in any
// order of sequence numbers. Each chunk must show the block of its newest write, or
// nothing when that write is a deletion, whether one file or several hold its versions,
// and whether the chunks drawn again keep their records' values or read them again.
TEST_F(BedrockWorker, RandomHistoriesShowTheNewestWriteOfEachChunk) {
    const std::vector<std::string> blocks = {"minecraft:stone", "minecraft:sand", "minecraft:dirt",
                                             "minecraft:grass_block"};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        fs::remove_all(db());
        std::mt19937 random(seed);
        std::vector<std::vector<TableEntry>> tables(3);
        std::vector<std::pair<std::uint64_t, std::vector<BatchOp>>> logBatches;
        std::map<std::pair<int, int>, int> newest; // chunk to block index, -1 deleted
        std::uint64_t sequence = 0;
        // Every write takes the next sequence number, so which file holds the newest write
        // varies from chunk to chunk.
        auto write = [&](int x, int z, std::string key, int block) {
            const int file = static_cast<int>(random() % 4);
            ++sequence;
            const bool put = block >= 0;
            if (file == 3) {
                logBatches.push_back({sequence, {put ? putOp(key, sectionOf(blocks[block])) : deleteOp(key)}});
            } else {
                tables[file].push_back({key, sequence, put ? EntryKind::Value : EntryKind::Deletion,
                                        put ? sectionOf(blocks[block]) : std::string()});
            }
            newest[{x, z}] = block;
        };
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 6; ++z) {
                ++sequence;
                tables[random() % 3].push_back({recordKey(x, z, 43), sequence, EntryKind::Value, heightsOf16()});
                const int writes = 1 + static_cast<int>(random() % 4);
                for (int i = 0; i < writes; ++i) {
                    const int block = random() % 5 == 0 ? -1 : static_cast<int>(random() % blocks.size());
                    write(x, z, recordKey(x, z, 47, 0), block);
                }
            }
        for (int file = 0; file < 3; ++file) {
            folder("db");
            std::vector<TableEntry> sorted = tables[file];
            std::sort(sorted.begin(), sorted.end(), [](const TableEntry& a, const TableEntry& b) {
                return a.userKey != b.userKey ? a.userKey < b.userKey : a.sequence > b.sequence;
            });
            writeBytes(path(fmt::format("db/{:06d}.ldb", 5 + file)),
                       buildTable(sorted, {.compression = 4, .entriesPerBlock = 2}));
        }
        log(logBatches);

        for (std::size_t keptValues : {std::size_t{0}, std::size_t{2000}, std::size_t{1} << 20}) {
            RenderRun run = render(db(), path("world.png"), 2, keptValues);
            ASSERT_TRUE(run.png.ok);
            EXPECT_TRUE(run.failures.empty());
            for (const auto& [chunk, block] : newest) {
                const RGBA expected = block < 0 ? RGBA{} : colorOf(blocks[block]);
                EXPECT_EQ(pixelOf(run.png, chunk.first, chunk.second), expected)
                    << chunk.first << ", " << chunk.second << " keeping " << keptValues;
            }
        }
    }
}

// Two records under different keys can name the same section (a version 9 record carries
// its own index). When a chunk's records are spread over files, the older table's section
// stays over a newer table's, and a table's over the log's, however the chunk is drawn.
TEST_F(BedrockWorker, SectionsNamedTwiceKeepTheOlderTablesOne) {
    auto sectionAt0 = [](const std::string& block) { return text(subChunkV9(0, {uniformLayer(1, {block, {}})})); };
    // Chunk 0: tables 5 and 7 both give section 0. Chunk 1: table 5 and the log do.
    table("000005.ldb", {{recordKey(0, 0, 43), 1, EntryKind::Value, heightsOf16()},
                         {recordKey(0, 0, 47, 0), 2, EntryKind::Value, sectionAt0("minecraft:sand")},
                         {recordKey(1, 0, 43), 3, EntryKind::Value, heightsOf16()},
                         {recordKey(1, 0, 47, 0), 4, EntryKind::Value, sectionAt0("minecraft:sand")}});
    table("000007.ldb", {{recordKey(0, 0, 47, 1), 5, EntryKind::Value, sectionAt0("minecraft:stone")}});
    log({{6, {putOp(recordKey(1, 0, 47, 1), sectionAt0("minecraft:stone"))}}});
    for (std::size_t keptValues : {std::size_t{0}, std::size_t{1} << 20}) {
        RenderRun run = render(db(), path("world.png"), 2, keptValues);
        ASSERT_TRUE(run.png.ok);
        EXPECT_EQ(pixelOf(run.png, 0, 0), colorOf("minecraft:sand")) << keptValues;
        EXPECT_EQ(pixelOf(run.png, 1, 0), colorOf("minecraft:sand")) << keptValues;
    }
}

TEST_F(BedrockWorker, DamagedTableContributesNothingAndIsCounted) {
    table("000005.ldb", wholeChunk(0, "minecraft:stone", 1));
    table("000006.ldb", wholeChunk(1, "minecraft:stone", 2));
    writeBytes(path("db/000007.ldb"), Bytes(100, 0x5A));
    RenderRun run = render(db(), path("world.png"));
    ASSERT_TRUE(run.png.ok);
    EXPECT_EQ(pixelOf(run.png, 1, 0), colorOf("minecraft:stone"));
    EXPECT_EQ(run.parseFailures, 1);
    EXPECT_EQ(run.firstDone, 2);
}

// The chunks of a table are drawn as they are read; when a later block of the table is
// damaged, those drawn before it are dropped with the rest of the file.
TEST_F(BedrockWorker, TableDamagedPartWayContributesNothing) {
    std::vector<TableEntry> good = wholeChunk(1, "minecraft:stone", 1);
    auto neighbour = wholeChunk(2, "minecraft:stone", 1);
    good.insert(good.end(), neighbour.begin(), neighbour.end());
    table("000005.ldb", good);
    std::vector<TableEntry> entries = wholeChunk(3, "minecraft:sand", 2);
    auto last = wholeChunk(4, "minecraft:sand", 2);
    entries.insert(entries.end(), last.begin(), last.end());
    // Stored blocks of three records: chunk 3 is whole, and drawn, once chunk 4's heights
    // are read; the length of chunk 4's section, first in the next block, runs on into its
    // key, past the block.
    Bytes damaged = buildTable(entries, {.compression = 0, .entriesPerBlock = 3});
    const std::string key = recordKey(4, 0, 47, 0);
    auto at = std::search(damaged.begin(), damaged.end(), key.begin(), key.end());
    ASSERT_NE(at, damaged.end());
    *(at - 1) = 0xFF;
    writeBytes(path("db/000006.ldb"), damaged);
    RenderRun run = render(db(), path("world.png"));
    ASSERT_TRUE(run.png.ok);
    EXPECT_EQ(run.parseFailures, 1);
    EXPECT_EQ(pixelOf(run.png, 2, 0), colorOf("minecraft:stone"));
    EXPECT_EQ(pixelOf(run.png, 3, 0), RGBA{}) << "chunk 3 was read before the damage";
}

// A log holds its records in write order, so a chunk's records may lie far apart; a log
// written with falling sequence numbers still shows the newest version of each key.
TEST_F(BedrockWorker, LogChunksAreDrawnFromAllTheirCurrentRecords) {
    const std::string heights = heightsOf16();
    const std::string stone = sectionOf("minecraft:stone");
    const std::string sand = sectionOf("minecraft:sand");
    const std::vector<std::pair<const char*, std::vector<std::pair<std::uint64_t, std::vector<BatchOp>>>>> cases = {
        {"rising sequences, records far apart",
         {{1, {putOp(recordKey(0, 0, 43), heights)}},
          {2, {putOp(recordKey(1, 0, 43), heights), putOp(recordKey(1, 0, 47, 0), stone)}},
          {4, {putOp(recordKey(2, 0, 43), heights), putOp(recordKey(2, 0, 47, 0), stone)}},
          {6, {putOp(recordKey(0, 0, 47, 0), sand)}},
          {7, {putOp(recordKey(2, 0, 47, 0), sand)}}}},
        {"falling sequences",
         {{30, {putOp(recordKey(0, 0, 47, 0), sand)}},
          {20, {putOp(recordKey(0, 0, 43), heights), putOp(recordKey(1, 0, 43), heights),
                putOp(recordKey(1, 0, 47, 0), stone), putOp(recordKey(2, 0, 43), heights),
                putOp(recordKey(2, 0, 47, 0), sand)}},
          {10, {putOp(recordKey(0, 0, 47, 0), stone)}}}},
    };
    for (const auto& [name, batches] : cases) {
        SCOPED_TRACE(name);
        log(batches);
        RenderRun run = render(db(), path("world.png"));
        ASSERT_TRUE(run.png.ok);
        EXPECT_EQ(pixelOf(run.png, 0, 0), colorOf("minecraft:sand"));
        EXPECT_EQ(pixelOf(run.png, 1, 0), colorOf("minecraft:stone"));
        EXPECT_EQ(pixelOf(run.png, 2, 0), colorOf("minecraft:sand"));
        EXPECT_TRUE(run.failures.empty());
    }
}

TEST_F(BedrockWorker, LonelyChunksAreDropped) {
    std::vector<TableEntry> entries = wholeChunk(0, "minecraft:stone", 1);
    auto second = wholeChunk(1, "minecraft:stone", 1);
    entries.insert(entries.end(), second.begin(), second.end());
    entries.push_back({recordKey(8, 8, 43), 1, EntryKind::Value, heightsOf16()});
    entries.push_back({recordKey(8, 8, 47, 0), 1, EntryKind::Value, sectionOf("minecraft:stone")});
    table("000005.ldb", entries);
    RenderRun run = render(db(), path("world.png"), 1);
    ASSERT_TRUE(run.png.ok);
    EXPECT_EQ(pixelOf(run.png, 0, 0), colorOf("minecraft:stone"));
    EXPECT_EQ(pixelOf(run.png, 8, 8), RGBA{});
}

TEST_F(BedrockWorker, EmptyFolderDrawsNothing) {
    folder("db");
    RenderRun run = render(db(), path("world.png"));
    EXPECT_FALSE(fs::exists(path("world.png")));
    EXPECT_EQ(run.firstDone, 0);
}

struct CorpusWorld {
    const char* folder;
    int dimension;
    int drawnChunks;    // chunks with a neighbour, as tiny_chunk draws them
    int opaquePixels;   // a floor for the coloured pixels of the whole image; 0: not drawn
};

class CorpusWorlds : public ::testing::TestWithParam<CorpusWorld> {
protected:
    DecodedPng renderCorpus(const std::string& type, const std::string& output) {
        Options options;
        options["threads"] = 2;
        options["imageType"] = type;
        options["colors"] = colorFile;
        std::atomic<bool> running = false;
        bedrock::Worker worker(&running, options);
        LogCapture log;
        worker.run(testData + "/bedrock/" + GetParam().folder + "/db", output, GetParam().dimension);
        EXPECT_TRUE(worker.stats.failureCounts().empty());
        return readPng(output);
    }
    static int opaqueCount(const DecodedPng& png) {
        int opaque = 0;
        for (const RGBA& pixel : png.pixels) opaque += pixel.a > 0;
        return opaque;
    }
    TempFolder output;
};

TEST_P(CorpusWorlds, DrawEveryChunkOfTheirDimension) {
    DecodedPng tiny = renderCorpus("tiny_chunk", output.path("tiny.png"));
    ASSERT_TRUE(tiny.ok);
    EXPECT_EQ(opaqueCount(tiny), GetParam().drawnChunks);
    if (GetParam().opaquePixels == 0) return;
    DecodedPng whole = renderCorpus("image", output.path("world.png"));
    ASSERT_TRUE(whole.ok);
    EXPECT_GE(opaqueCount(whole), GetParam().opaquePixels);
}

// The superflat worlds of 1.18 have their surface below height 0, which the render passes
// leave transparent; the skywars Overworld spans 21 x 21 regions, too large a picture for
// a test. The chunk counts agree with the corpus's own count of chunks per world (the
// 6 chunks of the log-only world are 2 neighbours and 4 lone chunks; caves and cliffs
// has 138, 17 of them alone).
INSTANTIATE_TEST_SUITE_P(Bedrock, CorpusWorlds,
                         ::testing::Values(CorpusWorld{"1.18.0-superflat-logonly", 0, 2, 0},
                                           CorpusWorld{"1.18.0-updated-superflat", 0, 72, 0},
                                           CorpusWorld{"1.17.40-caves-and-cliffs", 0, 121, 121 * 250},
                                           CorpusWorld{"1.21.3-skywars", 0, 2924, 0},
                                           CorpusWorld{"1.21.3-skywars", 1, 797, 797 * 250},
                                           CorpusWorld{"1.21.3-skywars", 2, 324, 324 * 30}));

TEST_F(BedrockWorker, StoppingSkipsThePicture) {
    table("000005.ldb", wholeChunk(0, "minecraft:stone", 1));
    table("000006.ldb", wholeChunk(1, "minecraft:stone", 2));
    Options options;
    options["threads"] = 2;
    options["colors"] = colorFile;
    std::atomic<bool> running = false;
    bedrock::Worker worker(&running, options);
    worker.firstTotal.connect([&](int) { running = false; });
    LogCapture log;
    worker.run(db(), path("world.png"), 0);
    EXPECT_FALSE(fs::exists(path("world.png")));
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Render Image: ") != std::string::npos;
    })) << "the report is written";
}

TEST_F(BedrockWorker, TheNewerFilesWorldAbsorbsTheOlder) {
    Options options;
    options["colors"] = colorFile;
    std::atomic<bool> running = false;
    bedrock::Worker worker(&running, options);
    for (bool newerFirst : {true, false}) {
        auto newer = std::make_shared<bedrock::World>("000010.ldb", 0);
        auto older = std::make_shared<bedrock::World>("000007.ldb", 0);
        older->renderedChunks.add(glm::ivec2(1, 1), std::make_shared<ChunkRenderData>());
        std::promise<std::shared_ptr<bedrock::World>> first, second;
        first.set_value(newerFirst ? newer : older);
        second.set_value(newerFirst ? older : newer);
        auto merged = worker.mergeWorlds(first.get_future(), second.get_future());
        EXPECT_EQ(merged, newer);
        EXPECT_TRUE(merged->renderedChunks.contains(glm::ivec2(1, 1)));
    }
}

// Chunks outside the area are neither decoded nor drawn, in tables and in the log, and
// the picture is the full one cut to the area.
TEST_F(BedrockWorker, AnAreaDrawsOnlyTheChunksTouchingIt) {
    std::vector<TableEntry> entries;
    for (int x : {0, 1, 2}) {
        auto chunk = wholeChunk(x, x == 1 ? "minecraft:sand" : "minecraft:stone", 1);
        entries.insert(entries.end(), chunk.begin(), chunk.end());
    }
    entries.push_back({recordKey(4, 0, 43), 1, EntryKind::Value, heightsOf16()});
    entries.push_back({recordKey(4, 0, 47, 0), 1, EntryKind::Value, std::string("\x09\xff\xff")});
    table("000005.ldb", entries);
    log({{2, {putOp(recordKey(3, 0, 43), heightsOf16()), putOp(recordKey(3, 0, 47, 0), sectionOf("minecraft:sand"))}}});
    RenderRun full = render(db(), path("full.png"));
    ASSERT_TRUE(full.png.ok);
    ASSERT_FALSE(full.failures.empty()) << "chunk 4 is damaged";

    const std::vector<std::pair<std::string, BlockArea>> areas = {
        {"16,0,47,15", {16, 0, 47, 15}}, // chunks 1 and 2 of the table
        {"50,3,40,0", {40, 0, 50, 3}},   // chunks 2 and 3, the latter from the log
    };
    for (const auto& [text, area] : areas) {
        SCOPED_TRACE(text);
        RenderRun run = render(db(), path("area.png"), 2, std::size_t{64} << 20, {{"area", text}});
        ASSERT_TRUE(run.png.ok);
        EXPECT_TRUE(run.failures.empty());
        ASSERT_EQ(run.png.width, static_cast<std::uint32_t>(area.maxX - area.minX + 1));
        ASSERT_EQ(run.png.height, static_cast<std::uint32_t>(area.maxZ - area.minZ + 1));
        for (int z = area.minZ; z <= area.maxZ; ++z)
            for (int x = area.minX; x <= area.maxX; ++x)
                ASSERT_EQ(run.png.at(x - area.minX, z - area.minZ), full.png.at(x, z)) << x << " " << z;
    }
}

// A small area gives the table reader the key ranges of its chunks: blocks holding none of
// them are skipped unread, so damage in them goes unnoticed.
TEST_F(BedrockWorker, AnAreaSkipsTheTableBlocksOutsideIt) {
    std::vector<TableEntry> entries;
    for (int x : {0, 1, 8}) {
        auto chunk = wholeChunk(x, "minecraft:stone", 1);
        entries.insert(entries.end(), chunk.begin(), chunk.end());
    }
    // Blocks of five records: the second holds chunk 8's section alone, whose length runs
    // on into its key, past the block.
    Bytes damaged = buildTable(entries, {.compression = 0, .entriesPerBlock = 5});
    const std::string key = recordKey(8, 0, 47, 0);
    auto at = std::search(damaged.begin(), damaged.end(), key.begin(), key.end());
    ASSERT_NE(at, damaged.end());
    *(at - 1) = 0xFF;
    folder("db");
    writeBytes(path("db/000005.ldb"), damaged);
    EXPECT_EQ(render(db(), path("whole.png")).parseFailures, 1);
    RenderRun run = render(db(), path("area.png"), 2, std::size_t{64} << 20, {{"area", std::string("0,0,31,15")}});
    EXPECT_EQ(run.parseFailures, 0);
    ASSERT_TRUE(run.png.ok);
    EXPECT_EQ(pixelOf(run.png, 1, 0), colorOf("minecraft:stone"));
}

// Chunk keys may name any 32-bit position. Two pairs of chunks at opposite corners of that
// range: the whole picture is refused as too large, at once; "map" draws both regions.
TEST_F(BedrockWorker, ChunksAtTheEndsOfTheCoordinateRangeDrawTheirRegions) {
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    std::vector<TableEntry> entries;
    for (std::int32_t x : {least, least + 1, most - 1, most}) {
        const std::int32_t z = x < 0 ? least : most;
        entries.push_back({recordKey(x, z, 43), 1, EntryKind::Value, heightsOf16()});
        entries.push_back({recordKey(x, z, 47, 0), 1, EntryKind::Value, sectionOf("minecraft:stone")});
    }
    table("000005.ldb", entries);
    for (const char* type : {"image", "map"}) {
        Options options;
        options["imageType"] = std::string(type);
        options["colors"] = colorFile;
        std::atomic<bool> running = false;
        bedrock::Worker worker(&running, options);
        LogCapture log;
        const std::string output = path(type);
        if (std::string(type) == "map") fs::create_directory(output);
        worker.run(db(), output, 0);
        if (std::string(type) == "image") {
            EXPECT_FALSE(fs::exists(output));
            EXPECT_EQ(worker.imageFailures(), 1);
            continue;
        }
        EXPECT_TRUE(worker.stats.failureCounts().empty());
        for (const char* region : {"r.-67108864.-67108864.png", "r.67108863.67108863.png"}) {
            DecodedPng png = readPng(output + "/" + region);
            ASSERT_TRUE(png.ok) << region;
            const bool northWest = region[2] == '-';
            EXPECT_EQ(png.at(northWest ? 5u : 30 * 16 + 5u, northWest ? 5u : 31 * 16 + 5u), colorOf("minecraft:stone"));
        }
    }
}
