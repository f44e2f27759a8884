/*
 * Checks how the window's state becomes the options and the job that a render is started with. The
 * options tests change fields of a default state, build the options and look at which keys are
 * there as well as their values, since a switched-off choice is left out and not sent as false.
 * Further tests cover the choice of input folder, the starting defaults and the messages for
 * malformed picture options.
 */
#include "app/control/RenderRequest.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Lets a test compare the whole key set, so an unexpected extra key fails as well as a missing
// one.
std::set<std::string> keysOf(const Options& options) {
    std::set<std::string> keys;
    for (const auto& [key, value] : options) keys.insert(key);
    return keys;
}

TEST(RenderOptions, DefaultsGiveTheThreeAlwaysPresentKeysAndTheColourFile) {
    MainWindowState state;
    state.workers = 3;
    Options options = buildRenderOptions(state);
    EXPECT_EQ(keysOf(options), (std::set<std::string>{"threads", "imageType", "mode", "colors"}));
    EXPECT_EQ(options.at("threads").as<int>(), 3);
    EXPECT_EQ(options.at("imageType").as<std::string>(), "image");
    EXPECT_EQ(options.at("mode").as<std::string>(), "default");
    EXPECT_EQ(options.at("colors").as<std::string>(), "blockcolor.conf");
}

TEST(RenderOptions, SwitchedOnChoicesAddTheirKeysWithTheirTypes) {
    MainWindowState state;
    state.outputTypeIndex = 1;
    state.modeIndex = 2;
    // An empty path drops the "colors" key, which the default state would include.
    state.colorsPath.clear();
    state.sliceOn = true;
    state.slice = -12;
    state.night = state.opaque = state.caveMode = state.heightGradient = state.relief = state.biomeColors = true;
    Options options = buildRenderOptions(state);
    EXPECT_EQ(keysOf(options), (std::set<std::string>{"threads", "imageType", "mode", "slice", "night", "opaque",
                                                      "cave", "heightgradient", "relief",
                                                      "biomeColors"}));
    EXPECT_EQ(options.at("imageType").as<std::string>(), "map");
    EXPECT_EQ(options.at("mode").as<std::string>(), "color");
    EXPECT_EQ(options.at("slice").as<int>(), -12);
    for (const char* key : {"night", "opaque", "cave", "heightgradient", "relief",
                                                      "biomeColors"}) EXPECT_TRUE(options.at(key).as<bool>()) << key;
}

TEST(RenderOptions, ASliceValueIsLeftOutWhileSlicingIsOff) {
    MainWindowState state;
    // The number stays in the state while the switch is off, but must not reach the render.
    state.slice = 64;
    state.modeIndex = 1;
    Options options = buildRenderOptions(state);
    EXPECT_EQ(options.count("slice"), 0u);
    EXPECT_EQ(options.at("mode").as<std::string>(), "gray");
}

TEST(RenderJobRequest, UsesTheCustomPathOnlyWhileItsTabIsActive) {
    MainWindowState state({"/saves/A", "/saves/B"});
    state.worldIndex = 1;
    // Set while the world tab is active, so the first job must ignore it; only customTabActive
    // below makes it count.
    state.customPath = "/elsewhere/region";
    state.outputPath = "out";
    InOutData job = makeRenderJob(state, -1);
    EXPECT_EQ(job.input, "/saves/B");
    EXPECT_EQ(job.output, "out");
    EXPECT_EQ(job.dimension, -1);
    state.customTabActive = true;
    EXPECT_EQ(renderInput(state), "/elsewhere/region");
}

TEST(RenderJobRequest, AnEmptyWorldListGivesNoInput) {
    // worldIndex has nothing to point at here, so the answer has to be empty and not a read past
    // the list.
    MainWindowState state;
    EXPECT_EQ(renderInput(state), "");
}

TEST(MainWindowState, StartsFromTheDefaults) {
    MainWindowState state({"/home/u/.minecraft/saves/New World", "C:\\games\\Bedrock One\\"});
    EXPECT_EQ(state.worldNames, (std::vector<std::string>{"New World", "Bedrock One"}));
    EXPECT_EQ(state.outputPath, "image.png");
    EXPECT_EQ(state.colorsPath, "blockcolor.conf");
    EXPECT_GE(state.workers, 1);
    EXPECT_FALSE(state.customTabActive);
    EXPECT_FALSE(state.customPathTimer.isArmed());
}

} // namespace

TEST(RenderOptions, PictureOptionsCountOnlyWhileSwitchedOn) {
    MainWindowState state;
    state.area = "0,0,10,10";
    state.background = "zz";
    state.scaleIndex = 3;
    Options options = buildRenderOptions(state);
    EXPECT_EQ(options.count("area"), 0u);
    EXPECT_EQ(options.count("background"), 0u);
    EXPECT_EQ(options.at("scale").as<int>(), 8);
    // "zz" is no colour, yet it raises no complaint while the background is off.
    EXPECT_EQ(pictureOptionsProblem(state), "");

    state.areaOn = state.backgroundOn = true;
    state.background = "00ff00";
    state.outputTypeIndex = 1;
    options = buildRenderOptions(state);
    EXPECT_EQ(options.at("area").as<std::string>(), "0,0,10,10");
    EXPECT_EQ(options.at("background").as<std::string>(), "00ff00");
    EXPECT_EQ(options.count("scale"), 0u) << "maps are not drawn smaller";
}

TEST(RenderOptions, MalformedPictureOptionsAreNamed) {
    MainWindowState state;
    state.areaOn = true;
    state.area = "1,2,3";
    EXPECT_TRUE(pictureOptionsProblem(state).starts_with("Area: ")) << pictureOptionsProblem(state);
    // The area is made valid, so the remaining complaint must be about the five-digit background.
    state.area = "1,2,3,4";
    state.backgroundOn = true;
    state.background = "12345";
    EXPECT_TRUE(pictureOptionsProblem(state).starts_with("Background: ")) << pictureOptionsProblem(state);
}
