/*
 * Covers where rendered maps are cached and how their description is read back. The folder tests
 * change one field of the window state at a time and compare the resulting path with the first.
 * The root test changes the process environment and puts it back. The description tests write a
 * map.json into a temporary folder and read it through the folder's path.
 */
#include "app/control/MapCache.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class MapCache : public TempFolderTest {};

TEST_F(MapCache, OneFolderPerWorldDimensionAndPictureOptions) {
    MainWindowState state({"/worlds/a", "/worlds/b"});
    const std::string first = mapCacheFolder("/cache", state, 0);
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(first.rfind("/cache/", 0), 0u);
    EXPECT_EQ(mapCacheFolder("/cache", state, 0), first);
    EXPECT_NE(mapCacheFolder("/cache", state, -1), first);
    state.outputPath = "elsewhere.png"; // the user's own output does not matter
    state.workers = 7;
    EXPECT_EQ(mapCacheFolder("/cache", state, 0), first);
    state.night = true;
    EXPECT_NE(mapCacheFolder("/cache", state, 0), first);
    // Night is switched back first, so that the world is the only difference from the first path.
    state.night = false;
    state.worldIndex = 1;
    EXPECT_NE(mapCacheFolder("/cache", state, 0), first);
}

TEST_F(MapCache, RootFollowsXdgCacheHomeThenHome) {
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    // The value is copied because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string saved = savedCache ? savedCache : "";
    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    EXPECT_EQ(mapCacheRoot(), "/x/cache/cartolux");
    // An empty variable counts as unset, so the root falls back to HOME.
    setenv("XDG_CACHE_HOME", "", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(mapCacheRoot(), std::string(home) + "/.cache/cartolux");
    }
    if (savedCache)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

TEST_F(MapCache, ReadsTheMapDescription) {
    file("map/map.json", R"({"levels": {"lowest": -3, "highest": 0}, "empty": false,
        "blocks": {"minX": -512, "minZ": 0, "maxX": 1023, "maxZ": 511}})");
    const MapDescription description = readMapDescription(path("map"));
    ASSERT_TRUE(description.readable);
    EXPECT_FALSE(description.empty);
    EXPECT_EQ(description.lowestLevel, -3);
    EXPECT_EQ(description.blocks.minX, -512);
    EXPECT_EQ(description.blocks.maxZ, 511);
    // The key is level, x, z, and the path nests them in that order, with minus signs kept in the
    // names.
    EXPECT_EQ(mapTilePath("/m", {-2, -1, 3}), "/m/tiles/-2/-1/3.png");
}

TEST_F(MapCache, UnusableDescriptionsAreNotRead) {
    const char* cases[] = {
        "",
        "{\"levels\": {\"lowest\": -3",                                       // truncated
        "\x89PNG\r\n",                                                        // foreign
        R"({"levels": {"lowest": 5}, "empty": true})",                        // impossible level
        R"({"levels": {"lowest": -1}, "empty": false})",                      // no bounds
        R"({"levels": {"lowest": -1}, "empty": false, "blocks": {"minX": 9, "minZ": 0, "maxX": 0, "maxZ": 0}})",
        R"({"levels": {"lowest": "deep"}, "empty": true})",
        "[1, 2]",
    };
    for (const char* text : cases) {
        file("bad/map.json", text);
        // Each text overwrites the same file, and the failing text is printed because the loop
        // gives no other hint. The sixth has minX 9 above maxX 0, so bounds that are present but
        // reversed are refused too.
        EXPECT_FALSE(readMapDescription(path("bad")).readable) << text;
    }
    EXPECT_FALSE(readMapDescription(path("missing")).readable);
}

} // namespace
