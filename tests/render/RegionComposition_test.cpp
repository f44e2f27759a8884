/*
 * Checks how chunk pixels become picture files. Hand-made chunk results go into a RegionChunks,
 * whose renderRegion lays them out as the ImageType asks; the region results then go through
 * WorldRender::addRegion before renderImage writes one PNG, which is read back. With PerRegion,
 * renderRegion writes a PNG itself. One RenderSettings shared by both stages carries the layout,
 * the output path and the progress signal. The test pixels encode their own position, so a pixel
 * in the wrong slot shows where it came from.
 */
#include "render/ChunkRender.h"
#include "render/RegionChunks.h"
#include "render/WorldRender.h"

#include "support/PngReader.h"
#include "support/Deflate.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A chunk result whose pixel (x, z) encodes the chunk and the pixel.
std::shared_ptr<ChunkRenderData> chunkResult(int chunkX, int chunkZ, std::size_t pixelCount = 256) {
    auto chunk = std::make_shared<ChunkRenderData>();
    chunk->x = chunkX;
    chunk->z = chunkZ;
    // i counts along x first and then z, so 256 pixels just fit the blue byte without wrapping.
    // The mask gives the place within a region for negative chunks too: -1 becomes 31 and -32
    // becomes 0.
    for (std::size_t i = 0; i < pixelCount; ++i)
        chunk->pixels.push_back({static_cast<std::uint8_t>(chunkX & 31), static_cast<std::uint8_t>(chunkZ & 31),
                                 static_cast<std::uint8_t>(i), 255});
    return chunk;
}

// Must stay in step with chunkResult: pixel (7, 5) has the index 7 + 5 x 16 = 87.
RGBA expectedPixel(int chunkX, int chunkZ, int x, int z) {
    return {static_cast<std::uint8_t>(chunkX & 31), static_cast<std::uint8_t>(chunkZ & 31),
            static_cast<std::uint8_t>(x + z * 16), 255};
}

std::shared_ptr<RenderSettings> settingsFor(ImageType type, const std::string& output = "") {
    auto settings = std::make_shared<RenderSettings>();
    settings->imageType = type;
    settings->output = output;
    return settings;
}

// Adds up the values of the progress signal and counts its emissions, so no signal at all can be
// told from a signal of 0. The connected lambda holds this, so the object must stay in place while
// the settings may still emit.
struct ProgressSum {
    int sum = 0;
    int calls = 0;
    explicit ProgressSum(RenderSettings& settings) {
        settings.progress.connect([this](int value) {
            sum += value;
            ++calls;
        });
    }
};

} // namespace

TEST(ChunkImageNames, FollowTheChunkPosition) {
    struct Case {
        int x, z;
        const char* folder;
        const char* name;
    };
    // These folders hold 16 chunks to a side, half of the 32 in a region elsewhere in these tests.
    // Chunk 16 is number 0 of folder 1, and -17 floors to folder -2 and leaves number 15.
    const Case cases[] = {{-1, -1, "r.-1.-1", "chunk.15.15.png"},
                          {15, 15, "r.0.0", "chunk.15.15.png"},
                          {16, -17, "r.1.-2", "chunk.0.15.png"},
                          {-16, 0, "r.-1.0", "chunk.0.0.png"}};
    for (const auto& c : cases) {
        EXPECT_EQ(chunkImageFolder(c.x, c.z), c.folder) << c.x << " " << c.z;
        EXPECT_EQ(chunkImageName(c.x, c.z), c.name) << c.x << " " << c.z;
    }
    EXPECT_EQ(regionImageName(-3, 12), "r.-3.12.png");
}

TEST(RegionComposition, WholeCopiesChunkRowsIntoTheRegionBuffer) {
    auto settings = settingsFor(Whole);
    ProgressSum progress(*settings);
    RegionChunks region(settings);
    // The null entry is skipped when drawing but still counts as progress: the sum below is 3 for
    // two drawn chunks.
    region.chunks = {chunkResult(-32, 33), chunkResult(-1, 63), nullptr};
    auto result = region.renderRegion(-1, 1);
    ASSERT_EQ(result->pixels.size(), 512u * 512u);
    EXPECT_EQ(result->x, -1);
    EXPECT_EQ(result->z, 1);
    // chunk (-32, 33) sits at slot column 0, row 1; chunk (-1, 63) at column 31, row 31.
    EXPECT_EQ(result->pixels[(16 + 5) * 512 + 7], expectedPixel(-32, 33, 7, 5));
    // Row 511, column 511: the very last pixel of the region buffer.
    EXPECT_EQ(result->pixels[(31 * 16 + 15) * 512 + 31 * 16 + 15], expectedPixel(-1, 63, 15, 15));
    // Slot (0, 0) got no chunk and stays transparent.
    EXPECT_EQ(result->pixels[0], RGBA{});
    EXPECT_EQ(progress.sum, 3);
    EXPECT_FALSE(region.chunks[0]->pixels.empty()) << "Whole copies, it does not move";
}

TEST(RegionComposition, TinyLayouts) {
    auto tinyChunk = settingsFor(TinyChunk);
    RegionChunks chunks(tinyChunk);
    chunks.chunks = {chunkResult(3, 4, 1)};
    auto result = chunks.renderRegion(0, 0);
    ASSERT_EQ(result->pixels.size(), 1024u);
    // One pixel per chunk, 32 to a row, so chunk (3, 4) lands on index 131.
    EXPECT_EQ(result->pixels[4 * 32 + 3], (RGBA{3, 4, 0, 255}));
    EXPECT_EQ(result->pixels[0], RGBA{});

    RegionChunks noChunks(settingsFor(TinyRegion));
    auto region = noChunks.renderRegion(5, 6);
    ASSERT_EQ(region->pixels.size(), 1u);
    // The chunk list is empty, yet the region still gets its one red pixel.
    EXPECT_EQ(region->pixels[0], (RGBA{255, 0, 0, 255}));
}

TEST(RegionComposition, WholeDirectMovesPixelBlocksIntoSlots) {
    auto settings = settingsFor(WholeDirect);
    ProgressSum progress(*settings);
    RegionChunks region(settings);
    region.chunks = {chunkResult(2, 1)};
    auto result = region.renderRegion(0, 0);
    ASSERT_EQ(result->chunkSlots.size(), 1024u);
    // Slot 34 is row 1, column 2. The pixels are moved there, so the chunk's own vector is empty
    // afterwards and must not be relied on after renderRegion.
    EXPECT_EQ(result->chunkSlots[32 + 2].size(), 256u);
    EXPECT_TRUE(result->pixels.empty());
    EXPECT_TRUE(region.chunks[0]->pixels.empty());
    // No progress yet: this layout reports its chunks when renderImage writes their rows.
    EXPECT_EQ(progress.calls, 0);
}

TEST(RegionComposition, PerRegionWritesOnePngPerRegionWithPixels) {
    TempFolder folder;
    auto settings = settingsFor(PerRegion, folder.root().string());
    ProgressSum progress(*settings);
    RegionChunks region(settings);
    // The second chunk has no pixels. It draws nothing, but it counts as progress because the
    // region has other pixels to write.
    region.chunks = {chunkResult(-31, 2), std::make_shared<ChunkRenderData>()};
    auto result = region.renderRegion(-1, 0);
    EXPECT_FALSE(result->imageFailed);
    DecodedPng png = readPng(folder.path("r.-1.0.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 512u);
    EXPECT_EQ(png.height, 512u);
    // Chunk x -31 is column 1 of region -1, so its pixel 9 sits at x = 25; row 2 puts pixel 3 at y
    // = 35.
    EXPECT_EQ(png.at(16 + 9, 2 * 16 + 3), expectedPixel(-31, 2, 9, 3));
    EXPECT_EQ(png.at(0, 0), RGBA{});
    EXPECT_EQ(progress.sum, 2);

    RegionChunks empty(settings);
    // Without a single pixel the region writes no file and reports no progress, so the sum stays
    // at 2.
    empty.chunks = {std::make_shared<ChunkRenderData>()};
    empty.renderRegion(4, 4);
    EXPECT_FALSE(std::filesystem::exists(folder.path("r.4.4.png")));
    EXPECT_EQ(progress.sum, 2);
}

TEST(RegionComposition, PerRegionReportsAPngThatCannotBeWritten) {
    TempFolder folder;
    // renderRegion does not create the missing folder; the failure comes back as a flag in the
    // result.
    auto settings = settingsFor(PerRegion, folder.path("missing/folder"));
    RegionChunks region(settings);
    region.chunks = {chunkResult(0, 0)};
    EXPECT_TRUE(region.renderRegion(0, 0)->imageFailed);
}

namespace {

// Renders regions rx -3..2 (rz 0) in the given layout; every region has chunk (0, 0) of
// itself and one region misses entirely.
DecodedPng renderSpan(ImageType type, const TempFolder& folder) {
    auto settings = settingsFor(type, folder.path("world.png"));
    WorldRender world(settings);
    for (int rx = -3; rx <= 2; ++rx) {
        // The gap lies inside the bounds -3 to 2, so the picture has to keep room for it.
        if (rx == 0) continue;
        RegionChunks region(settings);
        // Column 1, row 2 of its region: for rx = -3 the chunk x is -95. TinyChunk gets one pixel
        // per chunk, the other layouts the full 256.
        region.chunks = {chunkResult(rx * 32 + 1, 2, type == TinyChunk ? 1 : 256)};
        world.addRegion(region.renderRegion(rx, 0));
    }
    EXPECT_EQ(world.renderImage(), WorldRender::ImageResult::Written);
    return readPng(folder.path("world.png"));
}

} // namespace

TEST(WholeImage, SizeFollowsTheRegionBounds) {
    struct Case {
        ImageType type;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Six regions from -3 to 2, the missing one included: 6 x 512 = 3072 pixels, 6 x 32 = 192 at
    // one pixel per chunk, and 6 at one pixel per region.
    const Case cases[] = {{Whole, 3072, 512}, {WholeDirect, 3072, 512}, {TinyChunk, 192, 32}, {TinyRegion, 6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new folder for each layout: they all write world.png, and a file left by the previous
        // one could hide a failed write.
        TempFolder folder;
        DecodedPng png = renderSpan(c.type, folder);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
    }
}

TEST(WholeImage, WholeAndWholeDirectDrawTheSamePicture) {
    TempFolder first, second;
    DecodedPng whole = renderSpan(Whole, first);
    DecodedPng direct = renderSpan(WholeDirect, second);
    ASSERT_TRUE(whole.ok && direct.ok);
    EXPECT_TRUE(whole.pixels == direct.pixels);
    // Region -3 is the first column of regions; its chunk (1, 2) starts at pixel (16, 32).
    EXPECT_EQ(whole.at(16 + 4, 32 + 6), expectedPixel(-3 * 32 + 1, 2, 4, 6));
    // Region 0 is missing: transparent.
    EXPECT_EQ(whole.at(3 * 512 + 16 + 4, 32 + 6), RGBA{});
    // Region 1 is the fifth column of regions, index 4, because the missing region 0 keeps its
    // width.
    EXPECT_EQ(whole.at(4 * 512 + 16 + 4, 32 + 6), expectedPixel(1 * 32 + 1, 2, 4, 6));
}

TEST(WholeImage, KeepsTheFirstResultAndSkipsEmptyOnes) {
    auto settings = settingsFor(TinyRegion);
    WorldRender world(settings);
    // Both results keep their initial x and z, so they claim the same place and the first to
    // arrive wins.
    auto first = std::make_shared<RegionRenderData>();
    first->pixels = {{1, 2, 3, 255}};
    auto second = std::make_shared<RegionRenderData>();
    second->pixels = {{9, 9, 9, 255}};
    world.addRegion(first);
    world.addRegion(second);
    world.addRegion(std::make_shared<RegionRenderData>());
    world.addRegion(nullptr);
    ASSERT_EQ(world.regions.size(), 1u);
    EXPECT_EQ(world.regions.begin()->second->pixels[0], (RGBA{1, 2, 3, 255}));
}

TEST(WholeImage, NothingIsWrittenWithoutData) {
    TempFolder folder;
    // With no region added the answer is NotNeeded rather than Failed, and no file may appear.
    for (ImageType type : {Whole, PerRegion}) {
        auto settings = settingsFor(type, folder.path("none.png"));
        WorldRender world(settings);
        EXPECT_EQ(world.renderImage(), WorldRender::ImageResult::NotNeeded);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path("none.png")));
}

TEST(WholeImage, WholeDirectReportsChunksAsItsRowsAreWritten) {
    TempFolder folder;
    auto settings = settingsFor(WholeDirect, folder.path("direct.png"));
    ProgressSum progress(*settings);
    WorldRender world(settings);
    RegionChunks region(settings);
    // Two chunks lie in the first chunk row and one in the last, so the sum reaches 3 only if
    // reporting goes on to the bottom of the region.
    region.chunks = {chunkResult(0, 0), chunkResult(1, 0), chunkResult(5, 31)};
    world.addRegion(region.renderRegion(0, 0));
    EXPECT_EQ(world.renderImage(), WorldRender::ImageResult::Written);
    EXPECT_EQ(progress.sum, 3);
}

TEST(WholeImage, AnUnwritableOutputIsAFailure) {
    TempFolder folder;
    auto settings = settingsFor(TinyRegion, folder.path("missing/world.png"));
    WorldRender world(settings);
    RegionChunks region(settings);
    world.addRegion(region.renderRegion(0, 0));
    EXPECT_EQ(world.renderImage(), WorldRender::ImageResult::Failed);
}

TEST(MergeChunkResult, TakesOverOrBlendsSameSizedPixels) {
    ChunkRenderData into;
    ChunkRenderData from;
    from.pixels = {{10, 20, 30, 255}};
    // An empty target takes the pixels by copying: from is compared afterwards and must still hold
    // them.
    mergeChunkResult(into, from);
    EXPECT_EQ(into.pixels, from.pixels);

    ChunkRenderData other;
    other.pixels = {{1, 1, 1, 255}, {2, 2, 2, 255}};
    mergeChunkResult(into, other);
    EXPECT_EQ(into.pixels, from.pixels) << "different sizes leave the result alone";

    ChunkRenderData top;
    top.pixels = {{200, 100, 50, 255}};
    // The second argument is the upper layer.
    mergeChunkResult(into, top);
    EXPECT_EQ(into.pixels[0], (RGBA{200, 100, 50, 255})) << "an opaque top covers what is below";
}
