/*
 * Runs the Java worker on small region files built in a temporary folder and compares the PNGs it
 * writes with the colours of the blocks put in. Helpers build chunk records and regions, and
 * render() takes one worker through a run, gathering its progress signals, failure counts and log
 * lines in a RenderRun for the test to inspect. Damaged records, unreadable files and stopped runs
 * check what is counted and which pictures are left out. The area, scale and background tests
 * derive the expected picture from a full one drawn by the same worker, so they rely on the other
 * tests for its correctness.
 */
#include "anvil/Worker.h"

#include "chunk/Chunk.h"
#include "anvil/ChunkCompression.h"
#include "anvil/formats/FormatVisitor.h"
#include "io/Inflate.h"
#include "anvil/RegionDirectory.h"
#include "render/BlockColorTable.h"
#include "render/PictureBackground.h"
#include "render/PixelAverage.h"
#include "support/ChunkBuilder.h"
#include "support/Deflate.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/RegionBuilder.h"
#include "support/ShippedColors.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::string colorFile = shippedColorFile();
const std::string testData = CARTOLUX_TEST_DATA;

// Column (x, z) of chunk (cx, cz) in the generated test worlds: a checkerboard of chunks
// of sand and grass, with one stone column marking each chunk's (3, 5).
std::string generatedTop(int chunkX, int chunkZ, int x, int z) {
    // The marker lies off the diagonal: with (3, 5) stone and (5, 3) plain ground, tests that look
    // at both notice swapped axes.
    if (x == 3 && z == 5) return "minecraft:stone";
    // The lowest bit tells odd from even for negative sums too: chunk (-1, 0) gives sand, chunk
    // (-2, 0) grass.
    return ((chunkX + chunkZ) & 1) ? "minecraft:sand" : "minecraft:grass_block";
}

// Builds an intact record; tests spoil the compression byte or the payload afterwards. The place
// in the region comes from the low five bits, so chunk (-1, 1) has index 1 * 32 + 31 = 63. The
// same `method` goes into the record and into the packing, because the two must agree for the
// chunk to be read.
RegionRecord modernRecord(int chunkX, int chunkZ, std::uint8_t method = 2) {
    RegionRecord record;
    record.index = (chunkZ & 31) * 32 + (chunkX & 31);
    record.compression = method;
    auto document = buildModernChunk(chunkX, chunkZ, [=](int x, int z) { return generatedTop(chunkX, chunkZ, x, z); });
    record.payload = compressChunkPayload(document, method);
    return record;
}

void writeRegion(const fs::path& folder, int regionX, int regionZ, const std::vector<RegionRecord>& records) {
    fs::create_directories(folder);
    writeFile(folder / fmt::format("r.{}.{}.mca", regionX, regionZ), buildRegionFile(records));
}


// The colour of palette entry `block` of a decoded chunk, by name or numeric key.
RGBA colorOfBlock(const Chunk& chunk, std::uint16_t block) {
    // The two palettes are looked up differently, by name or by numeric key. An index outside the
    // palette falls through to a transparent colour, which RealChunksShowTheStoredTopBlocks then
    // skips.
    const BlockColorTable& shipped = shippedColors();
    if (chunk.paletteKind() == PaletteKind::BlockNames && block < chunk.names().size())
        return shipped.colorAt(shipped.indexOfName(chunk.names()[block]));
    if (chunk.paletteKind() == PaletteKind::NumericIds && block < chunk.ids().size())
        return shipped.colorAt(shipped.indexOfKey(chunk.ids()[block]));
    return {};
}

// What a test can see of a run after its worker is gone. The totals hold the last value signalled,
// while the done fields add up the amounts, so a run that reports in several steps still gives one
// sum.
struct RenderRun {
    int firstTotal = 0;
    int firstDone = 0;
    int secondTotal = 0;
    int secondDone = 0;
    bool firstFinished = false;
    bool secondFinished = false;
    std::map<std::string, int> failures;
    std::map<std::string, int> counters;
    std::vector<std::string> log;
};

// Renders `world` to `output` with the shipped colours. `prepare` may connect to the worker
// before the run.
RenderRun render(const fs::path& world, const std::string& output, const std::string& type, int threads = 2,
                 const std::function<void(anvil::Worker&, std::atomic<bool>&)>& prepare = {},
                 const Options& pictureOptions = {}) {
    Options options = pictureOptions;
    options["threads"] = threads;
    options["imageType"] = type;
    options["colors"] = colorFile;
    std::atomic<bool> running = false;
    anvil::Worker worker(&running, options);
    RenderRun run;
    // The handlers write into `run` by reference, so it is declared before the signals are
    // connected and lives until worker.run has returned.
    worker.firstTotal.connect([&](int total) { run.firstTotal = total; });
    worker.firstAdvance.connect([&](int amount) { run.firstDone += amount; });
    worker.secondTotal.connect([&](int total) { run.secondTotal = total; });
    worker.secondAdvance.connect([&](int amount) { run.secondDone += amount; });
    worker.firstFinished.connect([&] { run.firstFinished = true; });
    worker.secondFinished.connect([&] { run.secondFinished = true; });
    if (prepare) prepare(worker, running);
    LogCapture log;
    worker.run(world.string(), output, 0);
    // However the run ends, the worker must have cleared the flag by the time it returns; tests
    // below stop it, let it fail or give it nothing to do.
    EXPECT_FALSE(running);
    run.failures = worker.stats.failureCounts();
    for (auto [name, counter] : {std::pair{"Compression", Statistics::Counter::Compression},
                                 {"Type", Statistics::Counter::Type},
                                 {"Parse", Statistics::Counter::Parse},
                                 {"Empty Chunks", Statistics::Counter::EmptyChunks}})
        run.counters[name] = worker.stats.counterValue(counter);
    run.log = log.lines();
    return run;
}

// Regions (-1, 0) and (0, 0) with a few chunks each.
fs::path generatedWorld(const TempFolder& folder) {
    // Seven chunks in two regions, the number the progress checks below expect. Both regions have
    // chunks lying next to one another, as a region of isolated chunks would be skipped.
    fs::path world = folder.root() / "region";
    writeRegion(world, -1, 0, {modernRecord(-1, 0), modernRecord(-2, 0), modernRecord(-1, 1)});
    writeRegion(world, 0, 0, {modernRecord(0, 0), modernRecord(1, 0), modernRecord(0, 1), modernRecord(1, 1)});
    return world;
}

// Pixel (x, z) of chunk (cx, cz) in a whole image whose west edge is region -1.
RGBA wholePixel(const DecodedPng& png, int chunkX, int chunkZ, int x, int z) {
    // Region -1 starts 32 chunks west of chunk 0, so the stone of chunk (-2, 0) is at column 30 *
    // 16 + 3 = 483, row 5. This holds for pictures whose north edge is region row 0.
    return png.at(static_cast<std::uint32_t>((chunkX + 32) * 16 + x), static_cast<std::uint32_t>(chunkZ * 16 + z));
}

} // namespace

TEST(AnvilWorker, WholeImagesShowTheTopBlockOfEveryColumn) {
    // If these colours were transparent, an undrawn chunk would pass as a drawn one.
    ASSERT_EQ(colorOf("minecraft:stone").a, 255);
    ASSERT_EQ(colorOf("minecraft:sand").a, 255);
    for (const char* type : {"image", "image_direct"}) {
        SCOPED_TRACE(type);
        TempFolder folder;
        RenderRun run = render(generatedWorld(folder), folder.path("world.png"), type);
        DecodedPng png = readPng(folder.path("world.png"));
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 1024u);
        EXPECT_EQ(png.height, 512u);
        for (auto [cx, cz] : {std::pair{-1, 0}, {-2, 0}, {-1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            EXPECT_EQ(wholePixel(png, cx, cz, 3, 5), colorOf("minecraft:stone")) << cx << " " << cz;
            EXPECT_EQ(wholePixel(png, cx, cz, 5, 3), colorOf(generatedTop(cx, cz, 5, 3))) << cx << " " << cz;
        }
        EXPECT_EQ(wholePixel(png, 2, 0, 0, 0), RGBA{}) << "a missing chunk stays transparent";
        EXPECT_EQ(run.firstTotal, 7);
        EXPECT_EQ(run.firstDone, 7);
        EXPECT_EQ(run.secondTotal, 7);
        EXPECT_EQ(run.secondDone, 7);
        EXPECT_TRUE(run.firstFinished);
        EXPECT_TRUE(run.secondFinished);
        EXPECT_TRUE(run.failures.empty());
    }
}

TEST(AnvilWorker, FolderLayoutsWriteOnePicturePerRegionOrChunk) {
    TempFolder folder;
    fs::path world = generatedWorld(folder);
    RenderRun regions = render(world, folder.path("map"), "map");
    DecodedPng region = readPng(folder.path("map/r.0.0.png"));
    ASSERT_TRUE(region.ok);
    EXPECT_EQ(region.width, 512u);
    EXPECT_EQ(region.at(16 + 3, 5), colorOf("minecraft:stone"));
    EXPECT_TRUE(fs::exists(folder.path("map/r.-1.0.png")));
    EXPECT_EQ(regions.secondDone, 7);

    // The chunk layout needs its folder beforehand; in
    // AnImageThatCannotBeWrittenIsReportedAsAFailure it is absent and seven pictures fail. The map
    // layout above starts without one.
    fs::create_directory(folder.path("chunks"));
    RenderRun chunks = render(world, folder.path("chunks"), "chunk");
    DecodedPng chunk = readPng(folder.path("chunks/r.-1.0/chunk.14.0.png"));
    ASSERT_TRUE(chunk.ok);
    EXPECT_EQ(chunk.width, 16u);
    EXPECT_EQ(chunk.at(3, 5), colorOf("minecraft:stone"));
    EXPECT_EQ(chunk.at(5, 3), colorOf(generatedTop(-2, 0, 5, 3)));
    EXPECT_TRUE(fs::exists(folder.path("chunks/r.0.0/chunk.1.1.png")));
    EXPECT_EQ(chunks.secondDone, 7);
}

TEST(AnvilWorker, TinyLayoutsMarkChunksAndRegions) {
    TempFolder folder;
    fs::path world = generatedWorld(folder);
    render(world, folder.path("tiny-chunk.png"), "tiny_chunk");
    DecodedPng chunks = readPng(folder.path("tiny-chunk.png"));
    ASSERT_TRUE(chunks.ok);
    // One pixel per chunk: two regions of 32 chunks across, one down. Chunk 0 is at column 32, so
    // chunk -2 is at column 30.
    EXPECT_EQ(chunks.width, 64u);
    EXPECT_EQ(chunks.height, 32u);
    const RGBA red{255, 0, 0, 255};
    EXPECT_EQ(chunks.at(32 + 1, 1), red) << "chunk (1, 1) in its own place";
    EXPECT_EQ(chunks.at(30, 0), red) << "chunk (-2, 0)";
    EXPECT_EQ(chunks.at(32 + 2, 0), RGBA{});

    render(world, folder.path("tiny-region.png"), "tiny_region");
    DecodedPng regions = readPng(folder.path("tiny-region.png"));
    ASSERT_TRUE(regions.ok);
    EXPECT_EQ(regions.width, 2u);
    EXPECT_EQ(regions.height, 1u);
    EXPECT_EQ(regions.at(0, 0), red);
    EXPECT_EQ(regions.at(1, 0), red);
}

TEST(AnvilWorker, DamagedChunksAreCountedAndTheRestIsDrawn) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    // The records are spoiled for different stages. The first has a payload that does not inflate,
    // the second a compression byte that is not known, and the third inflates but holds no whole
    // document, so they count under Compression, Type and Parse.
    RegionRecord garbage = modernRecord(1, 0);
    garbage.payload = {0x78, 0x9c, 0xff, 0xff, 0xff, 0xff};
    RegionRecord unknownMethod = modernRecord(2, 0);
    unknownMethod.compression = 7;
    RegionRecord notNbt = modernRecord(3, 0);
    notNbt.payload = compressChunkPayload(std::vector<std::uint8_t>{10, 0, 0, 8, 0, 4, 'N', 'a'}, 2);
    std::vector<RegionRecord> records = {modernRecord(0, 0), garbage, unknownMethod, notNbt, modernRecord(0, 1)};
    auto file = buildRegionFile(records);
    setRegionLocation(file, 5, 4000, 1); // chunk (5, 0) points far past the end of the file
    fs::create_directories(world);
    writeFile(world / "r.0.0.mca", file);

    RenderRun run = render(world, folder.path("world.png"), "image");
    EXPECT_EQ(run.counters["Compression"], 1);
    EXPECT_EQ(run.counters["Type"], 1);
    EXPECT_EQ(run.counters["Parse"], 1);
    // A chunk whose location leads past the end of the file is counted among the failures, not in
    // the three counters above, since there is no record to read.
    EXPECT_EQ(run.failures["Chunk not loaded"], 1);
    DecodedPng png = readPng(folder.path("world.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.at(3, 5), colorOf("minecraft:stone"));
    EXPECT_EQ(png.at(3, 16 + 5), colorOf("minecraft:stone"));
    EXPECT_EQ(png.at(16 + 3, 5), RGBA{});
    auto reported = [&](const std::string& line) {
        return std::find(run.log.begin(), run.log.end(), line) != run.log.end();
    };
    EXPECT_TRUE(reported("[warning] Type: 1"));
    EXPECT_TRUE(reported("[info] Chunk not loaded: 1"));
}

TEST(AnvilWorker, ChunksDecodedInJobsOfSeveralAreAllCountedAndDrawn) {
    // 37 chunks along row 0 and 1 of a region: more than two jobs' worth, with damaged
    // records at the first and last places of jobs and in the last, shorter job.
    TempFolder folder;
    fs::path world = folder.root() / "region";
    // With jobs of 16 chunks, 0 and 15 are the ends of the first job, 16 starts the second, and 36
    // ends the third, which has five chunks.
    const std::set<int> damaged = {0, 15, 16, 36};
    std::vector<RegionRecord> records;
    for (int i = 0; i < 37; ++i) {
        RegionRecord record = modernRecord(i % 32, i / 32);
        if (damaged.contains(i)) record.compression = 7;
        records.push_back(record);
    }
    writeRegion(world, 0, 0, records);
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        RenderRun run = render(world, folder.path("world.png"), "image", threads);
        EXPECT_EQ(run.counters["Type"], 4);
        EXPECT_EQ(run.firstTotal, 37);
        // The total counts the damaged chunks, the progress does not: 37 - 4 = 33.
        EXPECT_EQ(run.firstDone, 33);
        DecodedPng png = readPng(folder.path("world.png"));
        ASSERT_TRUE(png.ok);
        for (int i = 0; i < 37; ++i) {
            const std::uint32_t x = static_cast<std::uint32_t>((i % 32) * 16 + 3), z = static_cast<std::uint32_t>((i / 32) * 16 + 5);
            EXPECT_EQ(png.at(x, z), damaged.contains(i) ? RGBA{} : colorOf("minecraft:stone")) << "chunk " << i;
        }
    }
}

TEST(AnvilWorker, StoppingLeavesNoImageAndStillReports) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    for (int region = 0; region < 6; ++region) {
        std::vector<RegionRecord> records;
        // Forty chunks in an 8 x 5 block per region, 6 * 40 = 240 in all, leave plenty of work
        // after the first progress report.
        for (int i = 0; i < 40; ++i) records.push_back(modernRecord(region * 32 + i % 8, i / 8));
        writeRegion(world, region, 0, records);
    }
    RenderRun run = render(world, folder.path("world.png"), "image", 1, [](anvil::Worker& worker, std::atomic<bool>& running) {
        worker.firstAdvance.connect([&running](int) { running = false; });
    });
    EXPECT_FALSE(fs::exists(folder.path("world.png")));
    EXPECT_LT(run.firstDone, 240);
    // The first stage still signals its end after a stop. The second does not, and the report,
    // which is written all the same, logs zero for Render Image.
    EXPECT_TRUE(run.firstFinished);
    EXPECT_FALSE(run.secondFinished);
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "[info] Render Image: 0.000000"), run.log.end());
}

TEST(AnvilWorker, LonelyRegionsAreSkippedButCounted) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    // Neither chunk has a neighbour, so the region is not drawn. Both still count in the two
    // progress stages, or a progress display would stop short of the total.
    writeRegion(world, 0, 0, {modernRecord(0, 0), modernRecord(5, 5)});
    RenderRun run = render(world, folder.path("world.png"), "image");
    EXPECT_EQ(run.firstTotal, 2);
    EXPECT_EQ(run.firstDone, 2);
    EXPECT_EQ(run.secondDone, 2);
    EXPECT_FALSE(fs::exists(folder.path("world.png")));
    EXPECT_TRUE(run.secondFinished);
}

TEST(AnvilWorker, AWorldWithoutRegionsFinishesAtOnce) {
    TempFolder folder;
    fs::create_directories(folder.root() / "region");
    RenderRun run = render(folder.root() / "region", folder.path("world.png"), "image");
    // Both stages signal their end although there is nothing to count, so whoever waits for the
    // signals is not left hanging.
    EXPECT_EQ(run.firstTotal, 0);
    EXPECT_TRUE(run.firstFinished);
    EXPECT_TRUE(run.secondFinished);
    EXPECT_FALSE(fs::exists(folder.path("world.png")));
}

TEST(AnvilWorker, OnePoolThreadRendersManyRegions) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    // Six regions on a diagonal with two neighbouring chunks in each, 12 in all, so the single
    // pool thread has more regions to handle than there are threads.
    for (int region = -3; region < 3; ++region)
        writeRegion(world, region, region, {modernRecord(region * 32, region * 32), modernRecord(region * 32 + 1, region * 32)});
    RenderRun run = render(world, folder.path("world.png"), "image", 1);
    EXPECT_EQ(run.firstDone, 12);
    DecodedPng png = readPng(folder.path("world.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 6u * 512u);
    // The top-left corner is region (-3, -3), so this is the stone column of chunk (-96, -96).
    EXPECT_EQ(png.at(3, 5), colorOf("minecraft:stone"));
}

// Chunks stored before the game wrote a format version hold numeric block ids.
TEST(AnvilWorker, VersionlessNumericChunksRenderInColour) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    RegionRecord record;
    record.index = 0;
    // The third argument is the numeric block id: 1 shows as stone here and 12 as sand in the
    // neighbour. The two chunks lie side by side, so the region is not dropped as lonely.
    record.payload = compressChunkPayload(buildVersionlessChunk(0, 0, 1, 0), 2);
    RegionRecord neighbour = record;
    neighbour.index = 1;
    neighbour.payload = compressChunkPayload(buildVersionlessChunk(1, 0, 12, 0), 2);
    writeRegion(world, 0, 0, {record, neighbour});
    RenderRun run = render(world, folder.path("world.png"), "image");
    EXPECT_EQ(run.counters["Empty Chunks"], 0);
    DecodedPng png = readPng(folder.path("world.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.at(7, 7), colorOf("minecraft:stone"));
    EXPECT_EQ(png.at(16 + 7, 7), colorOf("minecraft:sand"));
}

TEST(AnvilWorker, EveryCompressionMethodDrawsTheSameChunk) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    // The value without its high bit is the method. With the bit set, the packed chunk lies in a
    // c.X.Z.mcc file beside the region file and the record itself is empty: 128 + 2 is method 2
    // stored outside.
    const std::uint8_t methods[] = {1, 2, 3, 4, 128 + 1, 128 + 2, 128 + 4};
    for (int i = 0; i < 7; ++i) {
        int regionX = i;
        int chunkX = regionX * 32 + 4;
        // Gives the chunk under test a neighbour, without which its region would be skipped as
        // lonely.
        std::vector<RegionRecord> records = {modernRecord(chunkX + 1, 0)};
        RegionRecord record = modernRecord(chunkX, 0, methods[i] & 0x7F);
        if (methods[i] & 0x80) {
            // The folder exists by now, because the four plain methods come first in the list and
            // writeRegion creates it for them.
            writeFile(world / fmt::format("c.{}.0.mcc", chunkX), record.payload);
            record.compression = methods[i];
            record.payload.clear();
        }
        records.push_back(record);
        writeRegion(world, regionX, 0, records);
    }
    RenderRun run = render(world, folder.path("world.png"), "image");
    EXPECT_TRUE(run.failures.empty());
    EXPECT_EQ(run.counters["Type"], 0);
    DecodedPng png = readPng(folder.path("world.png"));
    ASSERT_TRUE(png.ok);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(static_cast<int>(methods[i]));
        // Chunk 32 * i + 4 has the same parity as chunk 4 for each i, so the same pattern is
        // expected in all seven regions.
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(png.at(i * 512 + 4 * 16 + x, z), colorOf(generatedTop(4, 0, x, z)));
    }
}

// Real chunk records of every era, each in a region of its own. Wherever the top block of
// a column has an opaque colour, the whole image shows exactly that colour.
TEST(AnvilWorker, RealChunksShowTheStoredTopBlocks) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(testData) / "chunks"))
        if (entry.path().extension() == ".zlib") files.push_back(entry.path());
    // Directory order is unspecified; once sorted, file i gets the same region number in each run,
    // and that number is its place in the picture.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    std::vector<Chunk> chunks(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream file(files[i], std::ios::binary);
        RegionRecord record;
        record.payload.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        std::string error;
        // The test decodes the chunk itself to learn its place and its top blocks; the worker
        // later reads the same bytes from the region file.
        ASSERT_TRUE(anvil::decodeChunk(inflateBytes(record.payload, zlibWindowBits), chunks[i], error)) << files[i];
        int slotX = chunks[i].x() & 31;
        record.index = (chunks[i].z() & 31) * 32 + slotX;
        // A copy beside it keeps the region from being dropped as lonely; it draws the same
        // chunk into the same place.
        RegionRecord copy = record;
        copy.index += slotX > 0 ? -1 : 1;
        writeRegion(world, static_cast<int>(i), 0, {record, copy});
    }
    RenderRun run = render(world, folder.path("world.png"), "image");
    DecodedPng png = readPng(folder.path("world.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, files.size() * 512);

    int checked = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const Chunk& chunk = chunks[i];
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) {
                // getHeight gives the level just above the top block, so the block is one lower. A
                // column without blocks ends up below minY and is passed over.
                int top = chunk.getHeight(x, z) - 1;
                if (top < chunk.minY()) continue;
                RGBA color = colorOfBlock(chunk, chunk.getBlock(x, top, z).block());
                auto px = static_cast<std::uint32_t>(i * 512 + (chunk.x() & 31) * 16 + x);
                auto pz = static_cast<std::uint32_t>((chunk.z() & 31) * 16 + z);
                if (color.a != 255) continue;
                EXPECT_EQ(png.at(px, pz), color) << "column " << x << " " << z;
                ++checked;
            }
    }
    // Guards against passing with nothing compared, since columns can be skipped. A chunk has 256
    // columns, so at least four chunks must contribute.
    EXPECT_GT(checked, 1000);
}

TEST(AnvilWorker, AnImageThatCannotBeWrittenIsReportedAsAFailure) {
    TempFolder folder;
    std::string output = folder.path("missing/world.png");
    RenderRun run = render(generatedWorld(folder), output, "image");
    EXPECT_EQ(run.failures["Image not written"], 1);
    auto logged = std::find_if(run.log.begin(), run.log.end(), [&](const std::string& line) {
        return line.starts_with("[error]") && line.find(output) != std::string::npos;
    });
    EXPECT_NE(logged, run.log.end());
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "[info] Image not written: 1"), run.log.end());

    RenderRun chunks = render(generatedWorld(folder), folder.path("missing"), "chunk");
    EXPECT_EQ(chunks.failures["Image not written"], 7);
}

TEST(AnvilWorker, AnErrorOutsideTheWorldDataEndsTheRunWithAReport) {
    TempFolder folder;
    // A folder name longer than the system allows: listing it fails with an error other
    // than "not found".
    fs::path world = folder.root() / std::string(5000, 'r');
    RenderRun run = render(world, folder.path("world.png"), "image");
    EXPECT_EQ(run.failures.size(), 1u);
    EXPECT_TRUE(run.failures.begin()->first.starts_with("Render failed: ")) << run.failures.begin()->first;
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "[info] Render Image: 0.000000"), run.log.end());
}

// A region file that cannot be read is left out, named with the reason and counted; the
// other regions are drawn.
TEST(AnvilWorker, AnUnreadableRegionFileIsNamedAndCounted) {
    TempFolder folder;
    fs::path world = generatedWorld(folder);
    // Opening a pipe for reading normally blocks until somebody opens it for writing, so the
    // worker has to recognise it by its file type first, or the test would hang.
    ASSERT_EQ(::mkfifo((world / "r.1.0.mca").c_str(), 0600), 0);
    // A link to itself: following it fails with an error from the system whose text may vary, so
    // the check below compares just the beginning of the message.
    fs::create_symlink("r.2.0.mca", world / "r.2.0.mca");
    // Its first block would be at 99999999 * 512 = 51199999488, beyond a 32-bit integer.
    writeFile(world / "r.0.99999999.mca", buildRegionFile({modernRecord(0, 0)}));
    RenderRun run = render(world, folder.path("world.png"), "image");
    std::string prefix = "Region file not read: " + world.string() + "/";
    EXPECT_EQ(run.failures[prefix + "r.1.0.mca: not a regular file"], 1);
    EXPECT_EQ(run.failures[prefix + "r.0.99999999.mca: region coordinates beyond the world border"], 1);
    int reasons = 0;
    for (const auto& [text, count] : run.failures) reasons += text.starts_with(prefix + "r.2.0.mca: ");
    EXPECT_EQ(reasons, 1) << "the looping link is named with the system's reason";
    EXPECT_TRUE(readPng(folder.path("world.png")).ok);
}

// When every chunk fails, no picture of nothing is written.
TEST(AnvilWorker, NothingDrawnWritesNoImage) {
    TempFolder folder;
    fs::path world = folder.root() / "region";
    RegionRecord garbage = modernRecord(0, 0);
    garbage.payload = {0x78, 0x9c, 0xff, 0xff, 0xff, 0xff};
    RegionRecord alsoGarbage = modernRecord(1, 0);
    alsoGarbage.compression = 7;
    writeRegion(world, 0, 0, {garbage, alsoGarbage});
    // The worker is built here instead of through render(), as RenderRun does not carry
    // chunksDrawn.
    Options options;
    options["threads"] = 2;
    options["imageType"] = std::string("image");
    options["colors"] = colorFile;
    std::atomic<bool> running = false;
    anvil::Worker worker(&running, options);
    bool finished = false;
    worker.secondFinished.connect([&] { finished = true; });
    LogCapture log;
    worker.run(world.string(), folder.path("world.png"), 0);
    EXPECT_EQ(worker.chunksDrawn, 0);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(fs::exists(folder.path("world.png")));
}

// A stray region far from the others would make the whole image wider than a PNG may be:
// the failure says how large and what to do instead.
TEST(AnvilWorker, AnImageTooLargeIsExplained) {
    TempFolder folder;
    fs::path world = generatedWorld(folder);
    // Regions -1 to 2000 make 2002 columns of regions, 2002 * 512 = 1025024 pixels, although just
    // three of them exist.
    writeRegion(world, 2000, 0, {modernRecord(64000, 0), modernRecord(64001, 0), modernRecord(64000, 1)});
    RenderRun run = render(world, folder.path("world.png"), "image");
    EXPECT_EQ(run.failures[imageNotWrittenText], 1);
    bool explained = false;
    // The text must give the size and mention the "map" type, which writes one picture per region.
    for (const auto& [text, count] : run.failures)
        explained |= text.starts_with("Image of 1025024 x 512 pixels not written") && text.find("\"map\"") != std::string::npos;
    EXPECT_TRUE(explained);
    EXPECT_FALSE(fs::exists(folder.path("world.png")));
}

namespace {

// Regions (-1, 0), (0, 0) and (0, -1) with a few chunks each about the origin, a damaged
// chunk at (20, 20) and a region file that cannot be read at (5, 5).
fs::path worldAboutTheOrigin(const TempFolder& folder) {
    fs::path world = folder.root() / "region";
    std::map<std::pair<int, int>, std::vector<RegionRecord>> regions;
    // Leaves out the quadrant with both coordinates negative, so region (-1, -1) does not exist.
    // The shift rounds down, -3 >> 5 = -1, as region numbers need.
    for (int z = -2; z <= 2; ++z)
        for (int x = -3; x <= 2; ++x)
            if (z >= 0 || x >= 0) regions[{x >> 5, z >> 5}].push_back(modernRecord(x, z));
    RegionRecord garbage = modernRecord(20, 20);
    garbage.payload = {0x78, 0x9c, 0xff, 0xff, 0xff, 0xff};
    regions[{0, 0}].push_back(garbage);
    for (const auto& [region, records] : regions) writeRegion(world, region.first, region.second, records);
    EXPECT_EQ(::mkfifo((world / "r.5.5.mca").c_str(), 0600), 0);
    return world;
}

// The full picture of worldAboutTheOrigin starts at block (-512, -512).
constexpr int fullLeft = -512;
constexpr int fullTop = -512;

DecodedPng fullPicture(const TempFolder& folder, const fs::path& world) {
    render(world, folder.path("full.png"), "image");
    return readPng(folder.path("full.png"));
}

// The pixels of `full` over `area`; transparent where the full picture has none.
DecodedPng cutTo(const DecodedPng& full, const BlockArea& area) {
    DecodedPng cut;
    // The corners belong to the area, hence the + 1: -20 to 40 is 61 pixels.
    cut.width = static_cast<std::uint32_t>(area.maxX - area.minX + 1);
    cut.height = static_cast<std::uint32_t>(area.maxZ - area.minZ + 1);
    // Signed 64-bit steps keep positions left of or above the full picture negative, so `inside`
    // rejects them instead of wrapping round.
    for (std::int64_t z = area.minZ; z <= area.maxZ; ++z) {
        for (std::int64_t x = area.minX; x <= area.maxX; ++x) {
            const std::int64_t column = x - fullLeft;
            const std::int64_t row = z - fullTop;
            const bool inside = column >= 0 && column < full.width && row >= 0 && row < full.height;
            cut.pixels.push_back(inside ? full.at(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row))
                                        : RGBA{});
        }
    }
    return cut;
}

// The picture averaged over 2 x 2 pixels; missing pixels at the edges are transparent.
DecodedPng halved(const DecodedPng& picture) {
    DecodedPng half;
    // Odd sizes round up, so the last row or column is kept and averaged with transparent pixels:
    // 105 rows become 53.
    half.width = (picture.width + 1) / 2;
    half.height = (picture.height + 1) / 2;
    auto at = [&](std::uint32_t x, std::uint32_t z) {
        return x < picture.width && z < picture.height ? picture.at(x, z) : RGBA{};
    };
    for (std::uint32_t z = 0; z < half.height; ++z)
        for (std::uint32_t x = 0; x < half.width; ++x)
            half.pixels.push_back(
                averageOfFour(at(2 * x, 2 * z), at(2 * x + 1, 2 * z), at(2 * x, 2 * z + 1), at(2 * x + 1, 2 * z + 1)));
    return half;
}

Options areaOption(const std::string& area) { return {{"area", area}}; }

// Compares sizes first, so that the loop cannot run past the pixels of `actual`. Differences are
// counted and reported once, as a wrong picture could have hundreds of thousands. A failed ASSERT
// leaves just this function, and the calling test goes on.
void expectSamePicture(const DecodedPng& actual, const DecodedPng& expected) {
    ASSERT_TRUE(actual.ok);
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) differing += actual.pixels[i] != expected.pixels[i];
    EXPECT_EQ(differing, 0u) << "pixels of " << expected.pixels.size();
}

} // namespace

// The picture is the full one cut to the area, block for block, wherever the corners lie.
TEST(AnvilWorkerArea, PictureIsCutToTheAreaExactly) {
    TempFolder folder;
    const fs::path world = worldAboutTheOrigin(folder);
    const DecodedPng full = fullPicture(folder, world);
    ASSERT_TRUE(full.ok);
    // The region file at (5, 5) that cannot be read does not widen the picture: regions -1 and 0
    // give 2 * 512.
    ASSERT_EQ(full.width, 1024u);
    const std::vector<std::pair<std::string, BlockArea>> areas = {
        {"-20,3,40,30", {-20, 3, 40, 30}},       // across the border of regions -1 and 0
        {"40,30,-20,3", {-20, 3, 40, 30}},       // the other two corners
        {"5,6,9,7", {5, 6, 9, 7}},               // inside one chunk
        {"20,20,-40,-40", {-40, -40, 20, 20}},   // across both borders, some regions missing
        {"-600,-10,600,40", {-600, -10, 600, 40}}, // wider than the world
    };
    for (const char* type : {"image", "image_direct"}) {
        for (const auto& [text, area] : areas) {
            SCOPED_TRACE(std::string(type) + " " + text);
            RenderRun run = render(world, folder.path("area.png"), type, 2, {}, areaOption(text));
            expectSamePicture(readPng(folder.path("area.png")), cutTo(full, area));
            // The message is put together just on failure, so begin() is not dereferenced on an
            // empty map. The damaged chunk starts at row 320, south of all five areas.
            EXPECT_TRUE(run.failures.empty()) << "the damaged chunk and region lie outside: " << run.failures.begin()->first;
            EXPECT_EQ(run.counters["Compression"], 0);
        }
    }
}

TEST(AnvilWorkerArea, OnlyTheChunksTouchingTheAreaAreRead) {
    TempFolder folder;
    const fs::path world = worldAboutTheOrigin(folder);
    RenderRun whole = render(world, folder.path("full.png"), "image");
    // The whole world does run into the damage, which gives the empty failures of the area run
    // below their meaning.
    EXPECT_EQ(whole.counters["Compression"], 1) << "the damaged chunk";
    EXPECT_EQ(whole.failures.size(), 1u) << "the unreadable region file";

    // Blocks 15..16 across, 0..0 down: chunks (0, 0) and (1, 0).
    RenderRun run = render(world, folder.path("area.png"), "image", 2, {}, areaOption("15,0,16,0"));
    EXPECT_EQ(run.firstTotal, 2);
    EXPECT_EQ(run.firstDone, 2);
    EXPECT_TRUE(run.failures.empty());
    EXPECT_EQ(run.counters["Compression"], 0);
}

// Region pictures keep their size and place, transparent outside the area; regions the
// area does not touch get none.
TEST(AnvilWorkerArea, RegionPicturesAreTransparentOutsideTheArea) {
    TempFolder folder;
    const fs::path world = worldAboutTheOrigin(folder);
    render(world, folder.path("full"), "map");
    const BlockArea area{-20, 3, 40, 30};
    render(world, folder.path("area"), "map", 2, {}, areaOption("-20,3,40,30"));
    // The region has chunks, but its blocks end at z = -1 and the area starts at z = 3.
    EXPECT_FALSE(fs::exists(folder.path("area/r.0.-1.png")));
    for (int regionX : {-1, 0}) {
        SCOPED_TRACE(regionX);
        const std::string name = fmt::format("r.{}.0.png", regionX);
        const DecodedPng full = readPng(folder.path("full/" + name));
        const DecodedPng cut = readPng(folder.path("area/" + name));
        ASSERT_TRUE(cut.ok);
        ASSERT_EQ(cut.width, 512u);
        ASSERT_EQ(cut.height, 512u);
        for (std::uint32_t z = 0; z < 512; ++z) {
            for (std::uint32_t x = 0; x < 512; ++x) {
                // The area is in world blocks, so column 500 of region -1 is block -12 and inside.
                const bool inside = area.contains(regionX * 512 + static_cast<int>(x), static_cast<int>(z));
                ASSERT_EQ(cut.at(x, z), inside ? full.at(x, z) : RGBA{}) << x << " " << z;
            }
        }
    }
}

// Each pixel at scale N is the full picture's N x N pixels averaged by repeated 2 x 2
// halving, from the picture's top-left corner; the edges are filled with transparency.
TEST(AnvilWorkerScale, PicturesAreRepeatedAveragesOfTheFullOne) {
    TempFolder folder;
    const fs::path world = worldAboutTheOrigin(folder);
    const DecodedPng full = fullPicture(folder, world);
    ASSERT_TRUE(full.ok);
    // No area, one inside the world, one reaching far beyond it on both sides.
    const std::vector<std::pair<std::string, BlockArea>> areas = {
        {"", {}}, {"-37,-5,70,99", {-37, -5, 70, 99}}, {"-600,-10,600,40", {-600, -10, 600, 40}}};
    for (const char* type : {"image", "image_direct"}) {
        for (const auto& [text, area] : areas) {
            DecodedPng expected = text.empty() ? full : cutTo(full, area);
            // `expected` is carried from one scale to the next and halved once more each time,
            // because averaging N x N pixels in one go could round differently. The area of 108 x
            // 105 blocks becomes 54 x 53, then 27 x 27 and so on, down to 2 x 2 at scale 64.
            for (int scale = 2; scale <= 64; scale *= 2) {
                SCOPED_TRACE(fmt::format("{} scale {} area {}", type, scale, text));
                expected = halved(expected);
                Options options = {{"scale", scale}};
                if (!text.empty()) options["area"] = text;
                render(world, folder.path("scaled.png"), type, 3, {}, options);
                expectSamePicture(readPng(folder.path("scaled.png")), expected);
            }
        }
    }
}

TEST(AnvilWorkerBackground, TransparentPixelsTakeTheBackground) {
    TempFolder folder;
    const fs::path world = worldAboutTheOrigin(folder);
    DecodedPng expected = fullPicture(folder, world);
    ASSERT_TRUE(expected.ok);
    // The option's text 1E90FF as bytes, fully opaque.
    const RGBA background{0x1E, 0x90, 0xFF, 255};
    for (RGBA& pixel : expected.pixels) pixel = overBackground(pixel, background);
    const Options options = {{"background", std::string("1E90FF")}};
    render(world, folder.path("background.png"), "image", 2, {}, options);
    expectSamePicture(readPng(folder.path("background.png")), expected);

    render(world, folder.path("map"), "map", 2, {}, options);
    const DecodedPng region = readPng(folder.path("map/r.0.-1.png"));
    ASSERT_TRUE(region.ok);
    // Region pictures are filled over their whole 512 x 512 pixels. Column 511, row 0 belongs to
    // chunk slot (31, 0), which this region does not have, so it shows the plain background.
    EXPECT_TRUE(std::all_of(region.pixels.begin(), region.pixels.end(), [](RGBA pixel) { return pixel.a == 255; }));
    EXPECT_EQ(region.at(511, 0), background);
}
