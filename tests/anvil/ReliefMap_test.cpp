// Shaded relief on whole Java maps: a staircase of stone across four regions
// (support/Staircase.h), drawn in every layout, must be shaded by exactly the slope of each
// column, with no seam where chunks and regions meet.

#include "anvil/Worker.h"

#include "render/Relief.h"
#include "support/ChunkBuilder.h"
#include "support/Deflate.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/RGBAPrinter.h"
#include "support/RegionBuilder.h"
#include "support/ShippedColors.h"
#include "support/Staircase.h"
#include "support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

using namespace staircase;

// Writes four region files that meet at the origin, each with up to 2 by 2 chunks at the corner
// nearest to it. Chunks thus run from -2 to 1 and blocks from -32 to 31 on both axes, so that
// slopes cross chunk and region borders alike.
void writeStaircaseWorld(const fs::path& folder) {
    fs::create_directories(folder);
    for (int regionZ = -1; regionZ <= 0; ++regionZ)
        for (int regionX = -1; regionX <= 0; ++regionX) {
            std::vector<RegionRecord> records;
            for (int chunkZ = regionZ * 2; chunkZ < regionZ * 2 + 2; ++chunkZ)
                for (int chunkX = regionX * 2; chunkX < regionX * 2 + 2; ++chunkX) {
                    // A chunk left out gets no record at all, which gives the map holes whose
                    // neighbours have nothing drawn beside them.
                    if (!chunkPresent(chunkX, chunkZ)) continue;
                    RegionRecord record;
                    // The slot in the region's 32 by 32 table. Masking with 31 wraps negative
                    // chunks to the far end: chunk x -2, z -1 gives 31 * 32 + 30 = 1022.
                    record.index = (chunkZ & 31) * 32 + (chunkX & 31);
                    // The builder asks for heights by offsets within the chunk, while groundHeight
                    // wants world blocks, hence chunkX * 16 + x. Without that shift each chunk
                    // would repeat the same steps and the borders would test nothing.
                    record.payload = compressChunkPayload(
                        buildTerrainChunk(chunkX, chunkZ,
                                          [=](int x, int z) { return groundHeight(chunkX * 16 + x, chunkZ * 16 + z); }),
                        2);
                    records.push_back(std::move(record));
                }
            writeFile(folder / fmt::format("r.{}.{}.mca", regionX, regionZ), buildRegionFile(records));
        }
}

// One way of drawing the world. set and drawn must agree: if an option changes which block of a
// column is seen, drawn has to return the height of that block, or the expected slopes are wrong.
struct Variant {
    const char* name;
    std::function<void(Options&)> set;
    // The height of the block drawn in a column of ground height h.
    std::function<int(int h)> drawn;
};

// Draws the world once with a Worker of its own. The output is a single picture or a folder of
// them, depending on type, and a failure of any kind in the worker's statistics fails the test.
void render(const fs::path& world, const std::string& output, const std::string& type, const Variant& variant,
            bool relief, int threads = 2) {
    Options options;
    options["threads"] = threads;
    options["imageType"] = type;
    options["colors"] = shippedColorFile();
    if (relief) options["relief"] = true;
    // Applied after the shared options, so a variant can override one of them.
    variant.set(options);
    std::atomic<bool> running = false;
    LogCapture quiet;
    anvil::Worker worker(&running, options);
    worker.run(world.string(), output, 0);
    EXPECT_TRUE(worker.stats.failureCounts().empty());
}

// Slopes are taken between drawn heights, not ground heights. With the slice at 6, neighbours of
// ground height 7 and 9 are both drawn at 6 and the slope between them is 0.
int slopeAt(int x, int z, const Variant& variant) { return staircase::slopeAt(x, z, variant.drawn); }

// The world is written once and shared by the tests, which only read it. Their pictures go into
// the same temporary folder, beside the world's own "region" folder.
class ReliefMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder.emplace();
        world = folder->root() / "region";
        writeStaircaseWorld(world);
    }
    static void TearDownTestSuite() { folder.reset(); }

    // Held in an optional so that the folder is created when the suite starts and removed when it
    // ends, instead of living as long as the program.
    static inline std::optional<TempFolder> folder;
    static inline fs::path world;
};

const Variant plain{"plain", [](Options&) {}, [](int h) { return h; }};

} // namespace

// Draws each variant twice, without and with relief, and expects the second picture to be the
// first with each pixel shaded by the slope at that block. The colours themselves therefore need
// not be known here.
TEST_F(ReliefMap, EveryPixelIsShadedByItsSlopeInEveryMode) {
    const Variant variants[] = {
        plain,
        {"opaque", [](Options& options) { options["opaque"] = true; }, [](int h) { return h; }},
        {"gray", [](Options& options) { options["mode"] = std::string("gray"); }, [](int h) { return h; }},
        {"night", [](Options& options) { options["night"] = true; }, [](int h) { return h; }},
        {"slice", [](Options& options) { options["slice"] = 6; }, [](int h) { return std::min(h, 6); }},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        const std::string flat = folder->path(fmt::format("{}-flat.png", variant.name));
        const std::string shaded = folder->path(fmt::format("{}-relief.png", variant.name));
        render(world, flat, "image", variant, false);
        render(world, shaded, "image", variant, true);
        const DecodedPng without = readPng(flat);
        const DecodedPng with = readPng(shaded);
        ASSERT_TRUE(without.ok && with.ok);
        // Two regions of 512 blocks side by side, so the picture's first pixel is block -512.
        ASSERT_EQ(with.width, 1024u);
        int mismatches = 0;
        for (int z = lowest; z <= highest; ++z)
            for (int x = lowest; x <= highest; ++x) {
                // Where no chunk was written the pixel must stay empty: relief may not shade a
                // place where nothing is drawn.
                const RGBA expected = blockPresent(x, z) ? shade(wholeAt(without, x, z), slopeAt(x, z, variant)) : RGBA{};
                // The count rises on every mismatch, but only the first five are described, as one
                // wrong slope rule could otherwise print thousands of lines.
                if (wholeAt(with, x, z) != expected && ++mismatches <= 5)
                    ADD_FAILURE() << "block " << x << " " << z << ": " << ::testing::PrintToString(wholeAt(with, x, z))
                                  << " instead of " << ::testing::PrintToString(expected);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(ReliefMap, StepsBrightenOrDarkenAndFlatGroundStaysAsItIs) {
    render(world, folder->path("flat.png"), "image", plain, false);
    // This picture is drawn with one thread, where the other tests use two.
    render(world, folder->path("relief.png"), "image", plain, true, 1);
    const DecodedPng without = readPng(folder->path("flat.png"));
    const DecodedPng with = readPng(folder->path("relief.png"));
    ASSERT_TRUE(without.ok && with.ok);
    // Block 3, 3 has slope 0 and serves as the reference colour, since the ground is the same
    // stone throughout.
    const RGBA stone = wholeAt(without, 3, 3);
    ASSERT_EQ(stone.a, 255);
    struct Case {
        int x, z;
        int s;
    };
    // Slopes set by hand, among them steps on a region border (0, 3), on a chunk border within a
    // region (16, 3) and at the world's western edge (-32, 3), where there is no neighbour to
    // compare with and the slope is 0.
    const Case cases[] = {
        {3, 3, 0},     {8, 3, 1},   {0, 3, 1},   {16, 3, 1},  {-32, 3, 0},  {3, 16, -1},
        {3, 0, -1},    {0, 0, 0},   {-8, -16, 0}, {4, -16, -1},
        {20, -16, 0}, // nothing is drawn to the north
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "block " << c.x << " " << c.z);
        // Holds the slope helper to the hand-set value first. The test over all modes relies on
        // that helper, so a mistake in it would otherwise go unseen.
        ASSERT_EQ(slopeAt(c.x, c.z, plain), c.s);
        EXPECT_EQ(wholeAt(without, c.x, c.z), stone);
        const RGBA pixel = wholeAt(with, c.x, c.z);
        const int brightness = pixel.r + pixel.g + pixel.b;
        const int flatBrightness = stone.r + stone.g + stone.b;
        if (c.s == 0) {
            EXPECT_EQ(pixel, stone);
        } else if (c.s > 0) {
            EXPECT_GT(brightness, flatBrightness);
        } else {
            EXPECT_LT(brightness, flatBrightness);
        }
        EXPECT_EQ(pixel, shade(stone, c.s));
    }
}

// The same relief drawn in four layouts. Shading looks at neighbouring columns, which may lie in
// another region or chunk, so a tile drawn without regard to its neighbours would differ from the
// whole picture along its edges.
TEST_F(ReliefMap, RegionAndChunkPicturesLaidSideBySideEqualTheWholeImage) {
    render(world, folder->path("whole.png"), "image", plain, true);
    render(world, folder->path("direct.png"), "image_direct", plain, true);
    render(world, folder->path("map"), "map", plain, true);
    render(world, folder->folder("chunks"), "chunk", plain, true);
    const DecodedPng whole = readPng(folder->path("whole.png"));
    const DecodedPng direct = readPng(folder->path("direct.png"));
    ASSERT_TRUE(whole.ok && direct.ok);
    // Compared inside EXPECT_TRUE so that a failure does not print two lists of about a million
    // pixels.
    EXPECT_TRUE(whole.pixels == direct.pixels);
    for (int regionZ = -1; regionZ <= 0; ++regionZ)
        for (int regionX = -1; regionX <= 0; ++regionX) {
            const DecodedPng tile = readPng(folder->path(fmt::format("map/r.{}.{}.png", regionX, regionZ)));
            ASSERT_TRUE(tile.ok) << regionX << " " << regionZ;
            // Region -1 starts at pixel 0 of the whole image and region 0 at pixel 512, hence the
            // + 1 in the offset.
            for (int z = 0; z < 512; ++z)
                for (int x = 0; x < 512; ++x)
                    ASSERT_EQ(tile.at(x, z), whole.at(x + (regionX + 1) * 512, z + (regionZ + 1) * 512))
                        << "region " << regionX << " " << regionZ << " pixel " << x << " " << z;
        }
    for (int chunkZ = -2; chunkZ <= 1; ++chunkZ)
        for (int chunkX = -2; chunkX <= 1; ++chunkX) {
            // Chunk pictures are grouped by 16 chunks a side, not by the 32 of a region file.
            // Chunk -2, 1 is found at chunks/r.-1.0/chunk.14.1.png, from -2 >> 4 = -1 and -2 & 15
            // = 14.
            const std::string name = fmt::format("chunks/r.{}.{}/chunk.{}.{}.png", chunkX >> 4, chunkZ >> 4, chunkX & 15,
                                                 chunkZ & 15);
            // In this layout a missing chunk yields no file at all, where the whole image leaves
            // its pixels empty.
            if (!chunkPresent(chunkX, chunkZ)) {
                EXPECT_FALSE(fs::exists(folder->path(name)));
                continue;
            }
            const DecodedPng tile = readPng(folder->path(name));
            ASSERT_TRUE(tile.ok) << name;
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(tile.at(x, z), wholeAt(whole, chunkX * 16 + x, chunkZ * 16 + z)) << name << " " << x << " " << z;
        }
}
