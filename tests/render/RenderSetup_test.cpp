/*
 * Checks how run options turn into a pass list, a thread count, an image type and loaded settings.
 * The first tests call one step at a time, while readRenderSetup is run once to show the steps
 * working together. passList takes the options and also the values that readPassValues took from
 * them, so the table test derives both from the same set. LogCapture has to exist before the call
 * whose warnings it should see.
 */
#include "render/RenderSetup.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Names = std::vector<std::string>;

struct PassListCase {
    const char* description;
    Options options;
    Names passes;
};

} // namespace

TEST(RenderSetup, PassListFollowsTheOptions) {
    // Whole vectors are compared, so a row fixes the order of the passes as well as their
    // presence. In these rows "blend" appears exactly when opaque is not true, and heightgradient
    // adds the pass called "heightmap". A heightline of 1 or 255 adds its pass, while 0, 256 and
    // -16 add none.
    const std::vector<PassListCase> cases = {
        {"nothing set", {}, {"default", "blend"}},
        {"mode default with every option on",
         {{"mode", std::string("default")}, {"slice", 64}, {"cave", true}, {"opaque", true},
          {"heightgradient", true}, {"heightline", 16}, {"night", true}},
         {"default", "slice", "cave", "opaque", "heightmap", "heightline", "night"}},
        {"slice 0 is a real cut", {{"slice", 0}}, {"default", "slice", "blend"}},
        {"only the smallest int switches slicing off", {{"slice", noSlice}}, {"default", "blend"}},
        {"false options add nothing",
         {{"cave", false}, {"opaque", false}, {"night", false}, {"heightgradient", false}},
         {"default", "blend"}},
        {"gray ignores the block-colour extras",
         {{"mode", std::string("gray")}, {"night", true}, {"heightgradient", true}, {"heightline", 8}},
         {"default", "blend", "gray"}},
        {"color keeps slice, cave and opaque",
         {{"mode", std::string("color")}, {"slice", -10}, {"cave", true}, {"opaque", true}, {"night", true}},
         {"default", "slice", "cave", "opaque", "color"}},
        {"mode text is case-sensitive", {{"mode", std::string("Gray")}, {"night", true}},
         {"default", "blend", "night"}},
        {"heightline 1", {{"heightline", 1}}, {"default", "blend", "heightline"}},
        {"heightline 255", {{"heightline", 255}}, {"default", "blend", "heightline"}},
        {"heightline 0", {{"heightline", 0}}, {"default", "blend"}},
        {"heightline 256", {{"heightline", 256}}, {"default", "blend"}},
        {"heightline negative", {{"heightline", -16}}, {"default", "blend"}},
    };
    for (const PassListCase& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(passList(c.options, readPassValues(c.options)), c.passes);
    }
}

TEST(RenderSetup, ThreadCountIsAtLeastOne) {
    EXPECT_EQ(poolThreadCount({{"threads", 3}}), 3);
    EXPECT_EQ(poolThreadCount({{"threads", 0}}), 1);
    EXPECT_EQ(poolThreadCount({{"threads", -4}}), 1);
    // Without the option the exact number is left open and just the lower bound is checked.
    EXPECT_GE(poolThreadCount({}), 1);
}

TEST(RenderSetup, OptionOfAnotherTypeThrowsBadCast) {
    // Values are not converted between types: the text "2" is no thread count, 1.5 is no slice
    // height and the int 1 does not stand for true.
    EXPECT_THROW(poolThreadCount({{"threads", std::string("2")}}), std::bad_cast);
    EXPECT_THROW(readPassValues({{"slice", 1.5}}), std::bad_cast);
    EXPECT_THROW(passList({{"night", 1}}, PassValues{}), std::bad_cast);
    EXPECT_THROW(makeRenderSettings({{"colors", 7}}), std::bad_cast);
}

TEST(RenderSetup, ImageTypeTextsAreExact) {
    const std::vector<std::pair<std::string, ImageType>> cases = {
        {"chunk", PerChunk},          {"region", PerRegion},    {"map", PerRegion},
        {"image", Whole},             {"image_direct", WholeDirect}, {"direct", WholeDirect},
        {"tiny_chunk", TinyChunk},    {"tiny_region", TinyRegion},   {"", Whole},
        {"Map", Whole},               {"tiny", Whole},          {"chunk ", Whole},
    };
    // A text that matches no entry exactly gives Whole, be it in another case, a bare prefix such
    // as "tiny" or followed by a space.
    for (const auto& [text, type] : cases) EXPECT_EQ(imageTypeFromText(text), type) << '"' << text << '"';
}

TEST(RenderSetup, LoadsTheNamedColourFileAndReadsTheImageType) {
    TempFolder folder;
    std::string path = folder.file("settings_colors.conf", "minecraft:stone = 7d7d7d\n");
    LogCapture log;
    RenderSetup setup = readRenderSetup(
        {{"threads", 2}, {"colors", path}, {"imageType", std::string("map")}, {"opaque", true}});
    EXPECT_EQ(setup.threads, 2);
    EXPECT_EQ(setup.settings->imageType, PerRegion);
    EXPECT_EQ(setup.settings->colors.colors().size(), 1u);
    EXPECT_TRUE(setup.settings->output.empty());
    // No mode is given, so "default" leads, and opaque takes the place that "blend" would have.
    EXPECT_EQ(setup.passNames, (Names{"default", "opaque"}));
    EXPECT_TRUE(setup.pipeline);
    // Loading a named file that holds a valid colour line logs nothing.
    EXPECT_TRUE(log.lines().empty());
}

TEST(RenderSetup, EmptyColourPathWarnsInsteadOfUsingTheDefaultFile) {
    LogCapture log;
    auto settings = makeRenderSettings({{"colors", std::string()}});
    EXPECT_TRUE(settings->colors.colors().empty());
    EXPECT_EQ(settings->imageType, Whole);
    // The complete log is compared, so this warning must be its one line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[warning] No colors found"}));
}
