#include "anvil/Worker.h"

#include "chunk/Chunk.h"
#include "anvil/ChunkCompression.h"
#include "anvil/formats/FormatVisitor.h"
#include "io/Inflate.h"
#include "anvil/RegionDirectory.h"
#include "render/BlockColorTable.h"
#include "support/ChunkBuilder.h"
#include "support/Deflate.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/RegionBuilder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::string colorFile = std::string(CARTOLUX_BIN_DIR) + "/blockcolor.conf";
const std::string testData = CARTOLUX_TEST_DATA;

// Column (x, z) of chunk (cx, cz) in the generated test worlds: a checkerboard of chunks
// of sand and grass, with one stone column marking each chunk's (3, 5).
std::string generatedTop(int chunkX, int chunkZ, int x, int z) {
    if (x == 3 && z == 5) return "minecraft:stone";
    return ((chunkX + chunkZ) & 1) ? "minecraft:sand" : "minecraft:grass_block";
}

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

const BlockColorTable& shippedColors() {
    static const BlockColorTable table = [] {
        BlockColorTable loaded;
        loaded.load(colorFile);
        return loaded;
    }();
    return table;
}

RGBA colorOf(const std::string& name) { return shippedColors().colorAt(shippedColors().indexOfName(name)); }

// The colour of palette entry `block` of a decoded chunk, by name or numeric key.
RGBA colorOfBlock(const Chunk& chunk, std::uint16_t block) {
    const BlockColorTable& shipped = shippedColors();
    if (chunk.paletteKind() == PaletteKind::BlockNames && block < chunk.names().size())
        return shipped.colorAt(shipped.indexOfName(chunk.names()[block]));
    if (chunk.paletteKind() == PaletteKind::NumericIds && block < chunk.ids().size())
        return shipped.colorAt(shipped.indexOfKey(chunk.ids()[block]));
    return {};
}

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
                 const std::function<void(anvil::Worker&, std::atomic<bool>&)>& prepare = {}) {
    Options options;
    options["threads"] = threads;
    options["imageType"] = type;
    options["colors"] = colorFile;
    std::atomic<bool> running = false;
    anvil::Worker worker(&running, options);
    RenderRun run;
    worker.firstTotal.connect([&](int total) { run.firstTotal = total; });
    worker.firstAdvance.connect([&](int amount) { run.firstDone += amount; });
    worker.secondTotal.connect([&](int total) { run.secondTotal = total; });
    worker.secondAdvance.connect([&](int amount) { run.secondDone += amount; });
    worker.firstFinished.connect([&] { run.firstFinished = true; });
    worker.secondFinished.connect([&] { run.secondFinished = true; });
    if (prepare) prepare(worker, running);
    LogCapture log;
    worker.run(world.string(), output, 0);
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
    fs::path world = folder.root() / "region";
    writeRegion(world, -1, 0, {modernRecord(-1, 0), modernRecord(-2, 0), modernRecord(-1, 1)});
    writeRegion(world, 0, 0, {modernRecord(0, 0), modernRecord(1, 0), modernRecord(0, 1), modernRecord(1, 1)});
    return world;
}

// Pixel (x, z) of chunk (cx, cz) in a whole image whose west edge is region -1.
RGBA wholePixel(const DecodedPng& png, int chunkX, int chunkZ, int x, int z) {
    return png.at(static_cast<std::uint32_t>((chunkX + 32) * 16 + x), static_cast<std::uint32_t>(chunkZ * 16 + z));
}

// A region file that cannot be read is left out, named with the reason and counted; the
// other regions are drawn.
TEST(AnvilWorker, AnUnreadableRegionFileIsNamedAndCounted) {
    TempFolder folder;
    fs::path world = generatedWorld(folder);
    ASSERT_EQ(::mkfifo((world / "r.1.0.mca").c_str(), 0600), 0);
    fs::create_symlink("r.2.0.mca", world / "r.2.0.mca");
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
    writeRegion(world, 2000, 0, {modernRecord(64000, 0), modernRecord(64001, 0), modernRecord(64000, 1)});
    RenderRun run = render(world, folder.path("world.png"), "image");
    EXPECT_EQ(run.failures[imageNotWrittenText], 1);
    bool explained = false;
    for (const auto& [text, count] : run.failures)
        explained |= text.starts_with("Image of 1025024 x 512 pixels not written") && text.find("\"map\"") != std::string::npos;
    EXPECT_TRUE(explained);
    EXPECT_FALSE(fs::exists(folder.path("world.png")));
}

} // namespace
