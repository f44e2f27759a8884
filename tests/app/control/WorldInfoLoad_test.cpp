#include "app/control/WorldInfoLoad.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A real region folder of a 1.18 pre-release world.
const std::string regionFolder = std::string(CARTOLUX_TEST_DATA) + "/region/1.18-pre8";

// Polls like the frame loop until the pending load has been taken.
void takeWhenDone(MainWindowState& state) {
    for (int frame = 0; frame < 400 && loadPending(state); ++frame) {
        takeFinishedWorldInfoLoad(state);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_FALSE(loadPending(state));
}

TEST(WorldInfoLoad, NothingIsRenderableBeforeTheFirstLoad) {
    MainWindowState state;
    EXPECT_FALSE(canRender(state));
    EXPECT_EQ(selectedDimensionId(state), 0);
    takeFinishedWorldInfoLoad(state);
    EXPECT_TRUE(state.dimensionNames.empty());
}

// Render stays disabled until the frame loop has taken the load, so a render never pairs
// the new path with the dimension of the world still shown.
TEST(WorldInfoLoad, AFinishedLoadBecomesTheCurrentWorldWhenTaken) {
    MainWindowState state;
    state.dimensionIndex = 3;
    startWorldInfoLoad(state, regionFolder);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(loadPending(state));
    EXPECT_FALSE(canRender(state));
    takeWhenDone(state);
    EXPECT_EQ(state.worldInfo->edition, 1);
    EXPECT_EQ(state.dimensionNames.size(), 1u);
    EXPECT_EQ(state.dimensionIndex, 0);
    EXPECT_TRUE(canRender(state));
    EXPECT_EQ(selectedDimensionId(state), 0);
}

// The same holds while a typed path waits out its delay before loading.
TEST(WorldInfoLoad, RenderWaitsForATypedPathToLoad) {
    MainWindowState state;
    startWorldInfoLoad(state, regionFolder);
    takeWhenDone(state);
    state.customPathTimer.arm();
    EXPECT_FALSE(canRender(state));
    state.customPathTimer.cancel();
    EXPECT_TRUE(canRender(state));
}

// The Info box says so instead of showing a summary of zeros.
TEST(WorldInfoLoad, AFolderWithoutAWorldCannotBeRendered) {
    TempFolder folder;
    MainWindowState state;
    EXPECT_EQ(infoContent(state), InfoContent::Nothing);
    startWorldInfoLoad(state, regionFolder);
    takeWhenDone(state);
    EXPECT_EQ(infoContent(state), InfoContent::Summary);
    folder.file("notes/a.txt", "x");
    for (const std::string& notAWorld : {folder.folder("empty"), folder.path("notes"), folder.path("missing")}) {
        startWorldInfoLoad(state, notAWorld);
        takeWhenDone(state);
        EXPECT_TRUE(state.dimensionNames.empty()) << notAWorld;
        EXPECT_FALSE(canRender(state)) << notAWorld;
        EXPECT_EQ(infoContent(state), InfoContent::NoWorld) << notAWorld;
    }
}

} // namespace
