/*
 * Checks that a loader turns requested picture files into pixels in the background and answers for
 * unusable files too, with empty pixels. Tests request tiles, then poll takeLoaded() through
 * waitFor(), as results arrive some time after the request.
 */
#include "app/control/TileLoader.h"
#include "render/png/ImageWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

class TileLoader_ : public TempFolderTest {
protected:
    // Gives up after 500 rounds of 10 ms, about 5 s, and then returns fewer than count, so callers
    // must check the size.
    std::vector<LoadedTile> waitFor(TileLoader& loader, std::size_t count) {
        std::vector<LoadedTile> all;
        for (int i = 0; i < 500 && all.size() < count; ++i) {
            for (LoadedTile& tile : loader.takeLoaded()) all.push_back(std::move(tile));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return all;
    }
};

TEST_F(TileLoader_, DecodesTilesAndGivesNothingForMissingOrUnusableFiles) {
    const std::uint32_t side = MapViewport::tilePixels;
    ImageWriter(side, side).write(path("good.png"), [](std::uint32_t, ImageRow& row) {
        std::fill_n(row.all(), side, RGBA{10, 200, 30, 255});
    });
    ImageWriter(64, 64).write(path("small.png"), [](std::uint32_t, ImageRow& row) {
        std::fill_n(row.all(), 64, RGBA{1, 2, 3, 255});
    });
    file("foreign.png", "not a picture at all");
    std::string good;
    {
        std::ifstream in(path("good.png"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Half a file still starts like a PNG, so the fault shows only while decoding.
    file("truncated.png", good.substr(0, good.size() / 2));

    TileLoader loader;
    const char* names[] = {"good.png", "small.png", "foreign.png", "truncated.png", "missing.png"};
    for (int i = 0; i < 5; ++i) loader.request({0, i, 0}, path(names[i]));
    std::vector<LoadedTile> tiles = waitFor(loader, 5);
    ASSERT_EQ(tiles.size(), 5u);
    for (const LoadedTile& tile : tiles) {
        // Results are told apart by the x of their key, the index into names: 0 is the good file,
        // 4 the missing one.
        const bool isGood = tile.key.x == 0;
        EXPECT_EQ(tile.pixels.size(), isGood ? std::size_t{side} * side : 0u) << tile.path;
        EXPECT_EQ(tile.modified == 0, tile.key.x == 4) << tile.path;
        if (isGood) {
            EXPECT_EQ(tile.pixels[1000].g, 200);
        }
    }
}

TEST_F(TileLoader_, AsksOnceUntilTheResultIsTaken) {
    TileLoader loader;
    loader.request({0, 1, 1}, path("none.png"));
    loader.request({0, 1, 1}, path("none.png"));
    EXPECT_EQ(waitFor(loader, 1).size(), 1u);
    // Gives a wrongly accepted second request time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(loader.takeLoaded().empty());
    // The earlier result has been taken, so the same key may be asked for again.
    loader.request({0, 1, 1}, path("none.png"));
    EXPECT_EQ(waitFor(loader, 1).size(), 1u);
}

} // namespace
