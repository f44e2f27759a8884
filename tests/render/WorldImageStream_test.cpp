#include "render/RegionChunks.h"
#include "render/WorldImageStream.h"
#include "render/WorldRender.h"

#include "support/PngReader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <sys/resource.h>

namespace {

std::shared_ptr<RenderSettings> settingsFor(ImageType type, const std::string& output, int threads = 1) {
    auto settings = std::make_shared<RenderSettings>();
    settings->imageType = type;
    settings->output = output;
    settings->threads = threads;
    return settings;
}

// A region result with one chunk whose pixels tell the region and the pixel apart.
std::shared_ptr<RegionRenderData> regionResult(const std::shared_ptr<RenderSettings>& settings, glm::ivec2 region) {
    auto chunk = std::make_shared<ChunkRenderData>();
    chunk->x = region.x * 32 + 3;
    chunk->z = region.y * 32 + 5;
    std::size_t count = settings->imageType == TinyChunk ? 1 : 256;
    for (std::size_t i = 0; i < count; ++i)
        chunk->pixels.push_back({static_cast<std::uint8_t>(region.x + 10), static_cast<std::uint8_t>(region.y + 10),
                                 static_cast<std::uint8_t>(i), 255});
    RegionChunks chunks(settings);
    chunks.chunks = {chunk};
    return chunks.renderRegion(region.x, region.y);
}

// Regions of a 4 x 3 grid with holes; the corners hold data, so both pictures have the same bounds.
std::vector<glm::ivec2> gridWithHoles() {
    std::vector<glm::ivec2> regions;
    for (int z = -1; z <= 1; ++z)
        for (int x = -2; x <= 1; ++x)
            if ((x + z) % 3 != 0 || (std::abs(x) == 2 && std::abs(z) == 1) || x == 1) regions.push_back({x, z});
    return regions;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

std::string readText(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// Regions delivered row by row from several threads, in any order within a row, give the
// picture composed after the run, for every whole-picture type and encoder thread count.
TEST(WorldImageStream, WritesThePictureComposedAfterTheRun) {
    for (ImageType type : {Whole, WholeDirect, TinyChunk, TinyRegion}) {
        for (int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", threads " << threads);
            TempFolder folder;
            auto composedSettings = settingsFor(type, folder.path("composed.png"));
            WorldRender composed(composedSettings);
            for (glm::ivec2 region : gridWithHoles()) composed.addRegion(regionResult(composedSettings, region));
            ASSERT_EQ(composed.renderImage(), WorldRender::ImageResult::Written);

            auto settings = settingsFor(type, folder.path("streamed.png"), threads);
            std::atomic<bool> running = true;
            std::vector<glm::ivec2> regions = gridWithHoles();
            WorldImageStream stream(settings, regions, running);
            ASSERT_TRUE(stream.needed());
            ASSERT_TRUE(stream.start());
            std::mt19937 random(7);
            for (int z = -1; z <= 1; ++z) {
                ASSERT_TRUE(stream.waitForRow(z));
                std::vector<std::thread> deliveries;
                std::vector<glm::ivec2> row;
                std::copy_if(regions.begin(), regions.end(), std::back_inserter(row), [z](glm::ivec2 r) { return r.y == z; });
                std::shuffle(row.begin(), row.end(), random);
                for (glm::ivec2 region : row)
                    deliveries.emplace_back([&, region] { stream.deliver(region, regionResult(settings, region)); });
                for (auto& delivery : deliveries) delivery.join();
            }
            ASSERT_EQ(stream.finish(true), WorldImageStream::Result::Written);

            DecodedPng expected = readPng(folder.path("composed.png"));
            DecodedPng streamed = readPng(folder.path("streamed.png"));
            ASSERT_TRUE(expected.ok && streamed.ok);
            EXPECT_EQ(streamed.width, expected.width);
            EXPECT_EQ(streamed.height, expected.height);
            EXPECT_TRUE(streamed.pixels == expected.pixels);
            EXPECT_FALSE(std::filesystem::exists(folder.path("streamed.png.part")));
        }
    }
}

// The run may start a row only when the rows with regions two above it are written, and by
// then their results are freed: memory holds about two rows of regions, whatever the
// world's size.
TEST(WorldImageStream, FreesEachRowOnceItIsWritten) {
    TempFolder folder;
    auto settings = settingsFor(Whole, folder.path("world.png"), 2);
    std::atomic<bool> running = true;
    WorldImageStream stream(settings, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, running);
    ASSERT_TRUE(stream.start());
    std::vector<std::weak_ptr<RegionRenderData>> delivered;
    for (int z = 0; z <= 3; ++z) {
        ASSERT_TRUE(stream.waitForRow(z));
        if (z >= 2) {
            EXPECT_TRUE(delivered[z - 2].expired()) << "row " << z - 2;
        }
        auto result = regionResult(settings, {0, z});
        delivered.push_back(result);
        stream.deliver({0, z}, std::move(result));
    }
    EXPECT_EQ(stream.finish(true), WorldImageStream::Result::Written);
    EXPECT_TRUE(readPng(folder.path("world.png")).ok);
}

// Rows without regions hold nothing and do not hold the run back: a row far below the
// last one with regions may start while that one still waits for a region.
TEST(WorldImageStream, RowsWithoutRegionsAreNotWaitedFor) {
    TempFolder folder;
    auto settings = settingsFor(Whole, folder.path("world.png"), 2);
    std::atomic<bool> running = true;
    WorldImageStream stream(settings, {{0, 0}, {1, 0}, {0, 10}, {0, 11}}, running);
    ASSERT_TRUE(stream.start());
    ASSERT_TRUE(stream.waitForRow(0));
    stream.deliver({0, 0}, regionResult(settings, {0, 0}));
    ASSERT_TRUE(stream.waitForRow(10)); // row 0, not yet complete, is the only one pending above
    std::atomic<bool> started = false;
    std::thread next([&] { started = stream.waitForRow(11); }); // rows 0 and 10 pending above
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(started);
    stream.deliver({1, 0}, regionResult(settings, {1, 0}));
    next.join();
    EXPECT_TRUE(started);
    stream.deliver({0, 10}, regionResult(settings, {0, 10}));
    stream.deliver({0, 11}, regionResult(settings, {0, 11}));
    EXPECT_EQ(stream.finish(true), WorldImageStream::Result::Written);
    DecodedPng png = readPng(folder.path("world.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.height, 12u * 512u);
}

// A stopped run, or one that keeps nothing, leaves an existing picture as it was and no
// temporary file; regions never delivered to a kept picture stay transparent.
TEST(WorldImageStream, ReplacesTheOutputOnlyWithAKeptPicture) {
    enum class End { Stopped, NotKept, KeptWithARegionMissing };
    for (End end : {End::Stopped, End::NotKept, End::KeptWithARegionMissing}) {
        SCOPED_TRACE(static_cast<int>(end));
        TempFolder folder;
        std::string output = folder.path("world.png");
        std::ofstream(output) << "an older picture";
        auto settings = settingsFor(Whole, output, 2);
        std::atomic<bool> running = true;
        WorldImageStream stream(settings, {{0, 0}, {1, 0}, {0, 1}}, running);
        ASSERT_TRUE(stream.start());
        stream.deliver({0, 0}, regionResult(settings, {0, 0}));
        stream.deliver({1, 0}, regionResult(settings, {1, 0}));
        if (end == End::Stopped) running = false;
        WorldImageStream::Result result = stream.finish(end == End::KeptWithARegionMissing);
        EXPECT_FALSE(std::filesystem::exists(output + ".part"));
        if (end != End::KeptWithARegionMissing) {
            EXPECT_EQ(result, WorldImageStream::Result::NotNeeded);
            EXPECT_EQ(readText(output), "an older picture");
            continue;
        }
        EXPECT_EQ(result, WorldImageStream::Result::Written);
        DecodedPng png = readPng(output);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.height, 1024u);
        EXPECT_EQ(png.at(3 * 16, 5 * 16).a, 255);
        EXPECT_EQ(png.at(3 * 16, 512 + 5 * 16), RGBA{});
    }
}

TEST(WorldImageStream, NeedsAWholePictureTypeAndRegions) {
    std::atomic<bool> running = true;
    EXPECT_FALSE(WorldImageStream(settingsFor(PerRegion, "out"), {{0, 0}}, running).needed());
    EXPECT_FALSE(WorldImageStream(settingsFor(Whole, "out.png"), {}, running).needed());
    WorldImageStream unused(settingsFor(Whole, "out.png"), {{0, 0}}, running);
    EXPECT_TRUE(unused.waitForRow(5));
    EXPECT_EQ(unused.finish(true), WorldImageStream::Result::NotNeeded);
}

// Bedrock chunk keys may name any 32-bit position. Regions at the corners of that range
// make a picture far too large, refused before anything is sized by the span between
// them: the check runs in a child whose address space is capped far below that span.
void exitRefusingCornersUnderCap() {
    const rlim_t cap = rlim_t{2} << 30;
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    const std::vector<glm::ivec2> corners = {{-(1 << 26), -(1 << 26)}, {(1 << 26) - 1, (1 << 26) - 1}};
    std::atomic<bool> running = true;
    WorldImageStream image(settingsFor(Whole, "out.png"), corners, running);
    const bool refused = image.needed() && !image.start() && image.problem.find("not written") != std::string::npos;
    std::_Exit(refused ? 0 : 1);
}

TEST(WorldImageStream, APictureTooLargeIsRefusedBeforeAnythingIsSized) {
    if (addressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than the cap leaves";
    EXPECT_EXIT(exitRefusingCornersUnderCap(), testing::ExitedWithCode(0), "");
}
