// The "web" output of the Java worker: tiles equal to the whole picture, levels that
// average the one above, and runs that redraw only what changed.

#include "anvil/Worker.h"

#include "io/WholeFile.h"
#include "render/PixelAverage.h"
#include "render/web/WebState.h"
#include "support/ChunkBuilder.h"
#include "support/Deflate.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/RGBAPrinter.h"
#include "support/RegionBuilder.h"
#include "support/ShippedColors.h"
#include "support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Every tile file by its path below tiles/, with what tells a rewritten file: rewriting
// renames a new file over the old one.
using TileFiles = std::map<std::string, std::pair<ino_t, std::int64_t>>;

// The tiles folder must exist, since the iterator throws on a missing one, so a map has to be
// drawn before the first call.
TileFiles tileFiles(const fs::path& web) {
    TileFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(web / "tiles")) {
        if (!entry.is_regular_file()) continue;
        // Inode and time back each other up: a new file renamed into place may get a recycled
        // inode number, and two writes may fall within one tick of the file system's clock, but
        // both together are unlikely. Seconds and nanoseconds are joined into one 64-bit number.
        struct stat status {};
        ::stat(entry.path().c_str(), &status);
        files[entry.path().lexically_relative(web / "tiles").string()] = {
            status.st_ino, status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
    }
    return files;
}

// The paths whose files differ between two listings, including files added or gone.
std::set<std::string> changedFiles(const TileFiles& before, const TileFiles& after) {
    std::set<std::string> changed;
    for (const auto& [path, stamp] : before)
        if (!after.contains(path) || after.at(path) != stamp) changed.insert(path);
    for (const auto& [path, stamp] : after)
        if (!before.contains(path)) changed.insert(path);
    return changed;
}

// A region holding the 3 x 3 chunks at its north-west corner, each column topped by `block`
// except for a stripe of water (partly transparent) along each chunk's west edge. `extra`
// chunks more are added along the row.
void writeRegion(const fs::path& folder, int regionX, int regionZ, const std::string& block, int extra = 0) {
    std::vector<RegionRecord> records;
    for (int slot = 0; slot < 9 + extra; ++slot) {
        // Slots 0 to 8 fill the 3 x 3 square. From slot 9 on the chunk goes to row 0 at slot % 3 +
        // slot - 6, so two extra chunks land in columns 3 and 5, clear of the square.
        const int chunkX = regionX * 32 + slot % 3 + (slot >= 9 ? slot - 6 : 0);
        const int chunkZ = regionZ * 32 + (slot >= 9 ? 0 : slot / 3);
        RegionRecord record;
        // Masking gives the place inside the region for negative chunks too: chunk (-32, 0) of
        // region -1 has -32 & 31 = 0 and so index 0.
        record.index = (chunkZ & 31) * 32 + (chunkX & 31);
        auto document = buildModernChunk(chunkX, chunkZ, [&](int x, int) { return x == 0 ? "minecraft:water" : block; });
        record.payload = compressChunkPayload(document, 2);
        records.push_back(std::move(record));
    }
    fs::create_directories(folder);
    writeFile(folder / fmt::format("r.{}.{}.mca", regionX, regionZ), buildRegionFile(records));
}

// What a run leaves behind, copied out of the worker before render returns and destroys it.
// tilesChanged counts tiles by level and stays empty when the worker has no webMap.
struct WebRun {
    std::map<std::string, int> failures;
    std::map<int, int> tilesChanged;
    bool leftMap = false;
};

// Runs a new Worker on each call, so consecutive calls on the same output behave like later runs
// over an existing map. `prepare` gets the worker before it starts, in time to connect to its
// signals.
WebRun render(const fs::path& world, const fs::path& output, const std::string& type, Options options = {},
              const std::function<void(anvil::Worker&, std::atomic<bool>&)>& prepare = {}) {
    options["threads"] = 2;
    options["imageType"] = type;
    options["colors"] = shippedColorFile();
    options["worldName"] = std::string("Test <world> & \"friends\"");
    std::atomic<bool> running = false;
    anvil::Worker worker(&running, options);
    if (prepare) prepare(worker, running);
    LogCapture log;
    worker.run(world.string(), output.string(), 0);
    WebRun run{worker.stats.failureCounts(), {}, worker.leftMap()};
    if (worker.webMap) run.tilesChanged = worker.webMap->tilesChanged;
    return run;
}

class WebOutput : public TempFolderTest {
protected:
    // Regions (-1, 0), (0, 0) and (2, 1): levels 0 to -2.
    void SetUp() override {
        writeRegion(world, -1, 0, "minecraft:grass_block");
        writeRegion(world, 0, 0, "minecraft:sand");
        writeRegion(world, 2, 1, "minecraft:stone");
    }

    fs::path world = root() / "world" / "region";
    fs::path web = root() / "web";
};

// A missing file counts as 512 x 512 transparent pixels, so callers can compare places where no
// tile was written as well. A bad file is reported with EXPECT, because ASSERT cannot be used in a
// function that returns a value.
std::vector<RGBA> tilePixels(const fs::path& path) {
    if (!fs::exists(path)) return std::vector<RGBA>(512 * 512);
    DecodedPng png = readPng(path.string());
    EXPECT_TRUE(png.ok && png.width == 512 && png.height == 512) << path;
    return png.pixels;
}

} // namespace

// Draws the world once as one picture and once as tiles, then takes the picture as the truth for
// level 0 and each level as the truth for the one below it.
TEST_F(WebOutput, LevelZeroTilesAreThePictureAndEachLevelAveragesTheOneAbove) {
    ASSERT_TRUE(render(world, root() / "world.png", "image").failures.empty());
    WebRun run = render(world, web, "web");
    ASSERT_TRUE(run.failures.empty());
    EXPECT_TRUE(run.leftMap);
    DecodedPng picture = readPng((root() / "world.png").string());
    ASSERT_TRUE(picture.ok);
    ASSERT_EQ(picture.width, 4u * 512);
    ASSERT_EQ(picture.height, 2u * 512);

    // The picture's west edge is region -1, its north edge region 0.
    for (int regionZ = 0; regionZ <= 1; ++regionZ) {
        for (int regionX = -1; regionX <= 2; ++regionX) {
            const fs::path path = web / fmt::format("tiles/0/{}/{}.png", regionX, regionZ);
            bool drawn = false;
            const std::vector<RGBA> tile = tilePixels(path);
            for (std::uint32_t y = 0; y < 512; ++y)
                for (std::uint32_t x = 0; x < 512; ++x) {
                    const RGBA expected = picture.at((regionX + 1) * 512 + x, regionZ * 512 + y);
                    drawn |= expected.a != 0;
                    ASSERT_EQ(tile[y * 512 + x], expected) << path << " at " << x << "," << y;
                }
            // Equal pixels do not prove this, as tilePixels turns a missing file into transparent
            // ones.
            EXPECT_EQ(fs::exists(path), drawn) << path << ": only tiles with pixels are written";
        }
    }

    std::set<std::string> lower;
    for (int level = -1; level >= -2; --level)
        for (const auto& entry : fs::directory_iterator(web / "tiles" / std::to_string(level)))
            for (const auto& file : fs::directory_iterator(entry.path())) {
                lower.insert(file.path().lexically_relative(web / "tiles").string());
                const int x = std::stoi(entry.path().filename().string());
                const int y = std::stoi(file.path().stem().string());
                std::vector<RGBA> children[4];
                // The low bit of `child` picks east, the high bit south: tile -1/-1/0 is made of
                // the level 0 tiles with x -2 and -1 and y 0 and 1.
                for (int child = 0; child < 4; ++child)
                    children[child] = tilePixels(web / fmt::format("tiles/{}/{}/{}.png", level + 1, 2 * x + child % 2,
                                                                   2 * y + child / 2));
                const std::vector<RGBA> tile = tilePixels(file.path());
                for (int py = 0; py < 512; ++py)
                    for (int px = 0; px < 512; ++px) {
                        // Pixel (300, 10) lies in the right half, so it comes from child 1, from
                        // the 2 x 2 pixels starting at (88, 20).
                        const std::vector<RGBA>& child = children[(py / 256) * 2 + px / 256];
                        const int cx = (px % 256) * 2;
                        const int cy = (py % 256) * 2;
                        const RGBA expected = averageOfFour(child[cy * 512 + cx], child[cy * 512 + cx + 1],
                                                            child[(cy + 1) * 512 + cx], child[(cy + 1) * 512 + cx + 1]);
                        ASSERT_EQ(tile[py * 512 + px], expected) << file.path() << " at " << px << "," << py;
                    }
            }
    // Tile coordinates are halved and rounded down from level to level: region (2, 1) goes to (1,
    // 0) and then to (0, 0), where it meets region (0, 0), while column -1 stays -1.
    EXPECT_EQ(lower, (std::set<std::string>{"-1/-1/0.png", "-1/0/0.png", "-1/1/0.png", "-2/-1/0.png", "-2/0/0.png"}));

    std::ifstream described(web / "map.json");
    const nlohmann::json map = nlohmann::json::parse(described);
    EXPECT_EQ(map["tileSize"], 512);
    EXPECT_EQ(map["levels"]["lowest"], -2);
    EXPECT_EQ(map["levels"]["highest"], 0);
    // The bounds are those of whole regions, not of the chunks in them: regions -1 to 2 span
    // blocks -512 to 3 * 512 - 1 = 1535.
    EXPECT_EQ(map["blocks"], (nlohmann::json{{"minX", -512}, {"minZ", 0}, {"maxX", 1535}, {"maxZ", 1023}}));
    EXPECT_EQ(map["world"], "Test <world> & \"friends\"");
    for (const char* file : {"index.html", "map.js", "leaflet/leaflet.js", "leaflet/leaflet.css"})
        EXPECT_TRUE(fs::is_regular_file(web / file)) << file;
}

TEST_F(WebOutput, LaterRunsRewriteOnlyTheTilesOfChangedRegionFiles) {
    ASSERT_TRUE(render(world, web, "web").failures.empty());
    const TileFiles first = tileFiles(web);
    // Three tiles at level 0, three at level -1 and two at level -2, where regions (0, 0) and (2,
    // 1) share one.
    ASSERT_EQ(first.size(), 8u);

    WebRun unchanged = render(world, web, "web");
    EXPECT_TRUE(unchanged.failures.empty());
    EXPECT_TRUE(unchanged.leftMap) << "nothing to redraw is no failure";
    EXPECT_TRUE(unchanged.tilesChanged.empty());
    EXPECT_EQ(tileFiles(web), first);

    // The nine old chunks are written as before and two are added, so just this region's tile and
    // its parents at the two lower levels may change.
    writeRegion(world, 0, 0, "minecraft:sand", 2);
    WebRun grown = render(world, web, "web");
    EXPECT_TRUE(grown.failures.empty());
    const TileFiles second = tileFiles(web);
    EXPECT_EQ(changedFiles(first, second), (std::set<std::string>{"0/0/0.png", "-1/0/0.png", "-2/0/0.png"}));

    fs::remove(world / "r.-1.0.mca");
    EXPECT_TRUE(render(world, web, "web").failures.empty());
    const TileFiles third = tileFiles(web);
    EXPECT_EQ(changedFiles(second, third), (std::set<std::string>{"0/-1/0.png", "-1/-1/0.png", "-2/-1/0.png"}));
    EXPECT_FALSE(fs::exists(web / "tiles/0/-1")) << "emptied folders go with their tiles";
}

TEST_F(WebOutput, OtherOptionsOrAnUnreadableStateRedrawEverything) {
    struct Case {
        const char* name;
        std::string state; // written over the state file, unless empty
        Options options;
    };
    // The states fail at different depths: one breaks off in the middle of a string, one is JSON
    // but not an object, and the last is an object with a format and a version, but a number as
    // settingsKey.
    const std::vector<Case> cases = {
        {"other options", "", Options{{"mode", std::string("gray")}}},
        {"damaged state", "{\"format\": \"cartolux web map st", {}},
        {"foreign state", "[1, 2, 3]", {}},
        {"state of wrong types", R"({"format": "cartolux web map state", "version": 1, "settingsKey": 5})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(web);
        ASSERT_TRUE(render(world, web, "web").failures.empty());
        const TileFiles before = tileFiles(web);
        if (!c.state.empty()) std::ofstream(web / webStateFileName) << c.state;
        std::ofstream(web / "map.json") << "not json";
        WebRun run = render(world, web, "web", c.options);
        EXPECT_TRUE(run.failures.empty());
        EXPECT_TRUE(run.leftMap);
        EXPECT_EQ(changedFiles(before, tileFiles(web)).size(), before.size());
        WebState state;
        EXPECT_TRUE(readWebState((web / webStateFileName).string(), state));
    }
}

// The thread count and the picture overlays change no tile, so they redraw nothing.
TEST_F(WebOutput, OptionsThatChangeNoTileRedrawNothing) {
    ASSERT_TRUE(render(world, web, "web").failures.empty());
    const TileFiles before = tileFiles(web);
    WebRun run = render(world, web, "web", Options{{"threads", 1}, {"markers", true}, {"grid", 64}});
    EXPECT_TRUE(run.failures.empty());
    EXPECT_TRUE(run.tilesChanged.empty());
    EXPECT_EQ(tileFiles(web), before);
}

TEST_F(WebOutput, AStoppedRunKeepsTheMapAndTheNextRunCompletesIt) {
    ASSERT_TRUE(render(world, web, "web").failures.empty());
    // The bytes are kept to show that the stopped run leaves the state file as it was. Had it
    // recorded the changed regions as done, the next run would skip them.
    const std::vector<std::uint8_t> state = readWholeFile((web / webStateFileName).string());
    writeRegion(world, 0, 0, "minecraft:sand", 2);
    writeRegion(world, 2, 1, "minecraft:stone", 1);
    render(world, web, "web", {}, [](anvil::Worker& worker, std::atomic<bool>& running) {
        worker.firstAdvance.connect([&running](int) { running = false; });
    });
    EXPECT_EQ(readWholeFile((web / webStateFileName).string()), state) << "the state of the complete map stays";
    EXPECT_TRUE(fs::exists(web / "index.html"));

    WebRun next = render(world, web, "web");
    EXPECT_TRUE(next.failures.empty());
    // Regions (0, 0) and (2, 1) have level -1 parents of their own, 0/0 and 1/0, but share 0/0 at
    // level -2, hence 2, 2 and 1.
    EXPECT_EQ(next.tilesChanged, (std::map<int, int>{{0, 2}, {-1, 2}, {-2, 1}}));
}

namespace {

// Region `regionX` of row 0 holding two chunks of stone columns `height` blocks tall at
// its west edge (`atWestEdge`) or its east edge.
void writeTerrainRegion(const fs::path& folder, int regionX, bool atWestEdge, int height) {
    std::vector<RegionRecord> records;
    // For region -1 the east edge gives chunks -32 + 30 = -2 and -1, which touch chunk 0 of region
    // 0. `last` is taken from the starting value of chunkX, before the loop moves it.
    for (int chunkX = regionX * 32 + (atWestEdge ? 0 : 30), last = chunkX + 1; chunkX <= last; ++chunkX) {
        RegionRecord record;
        record.index = chunkX & 31;
        record.payload = compressChunkPayload(buildTerrainChunk(chunkX, 0, [height](int, int) { return height; }), 2);
        records.push_back(std::move(record));
    }
    fs::create_directories(folder);
    writeFile(folder / fmt::format("r.{}.0.mca", regionX), buildRegionFile(records));
}

} // namespace

// With relief a region's west column is shaded by the heights of the region to its west, so
// a change there, or its removal, redraws the region to its east too: the tiles of a run
// after the change equal those of a map drawn from scratch.
TEST_F(WebOutput, ReliefRedrawsTheRegionsBesideAChangedOne) {
    const fs::path terrain = root() / "terrain" / "region";
    writeTerrainRegion(terrain, -1, false, 5);
    writeTerrainRegion(terrain, 0, true, 5);
    const Options relief{{"relief", true}};
    ASSERT_TRUE(render(terrain, web, "web", relief).failures.empty());
    const std::vector<RGBA> first = tilePixels(web / "tiles/0/0/0.png");

    // The changes are made in this order on one map, so the removal starts from the taller
    // terrain.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"taller", [&] { writeTerrainRegion(terrain, -1, false, 12); }},
        {"removed", [&] { fs::remove(terrain / "r.-1.0.mca"); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ASSERT_TRUE(render(terrain, web, "web", relief).failures.empty()) << what;
        // A folder without a state forces a full drawing, which serves as the truth for the
        // updated map.
        const fs::path fresh = root() / ("fresh-" + what);
        ASSERT_TRUE(render(terrain, fresh, "web", relief).failures.empty()) << what;
        for (const char* tile : {"0/-1/0.png", "0/0/0.png", "-1/-1/0.png", "-1/0/0.png"})
            EXPECT_EQ(tilePixels(web / "tiles" / tile), tilePixels(fresh / "tiles" / tile)) << what << " " << tile;
        // Makes sure the change reaches the neighbour's tile at all; without this the comparison
        // above would also pass if relief ignored the seam.
        if (what == "taller") {
            EXPECT_NE(tilePixels(fresh / "tiles/0/0/0.png"), first) << "the seam is shaded";
        }
    }
}
