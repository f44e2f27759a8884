/*
 * Checks how dimension ids map to folder names, region folders on disk and display names. The pure
 * functions run through tables of cases, while those that read the disk get a world laid out as
 * "w" in a temporary folder of the test's own. Two Java layouts appear: the classic one with
 * region and DIM folders, and the namespaced one below dimensions/minecraft.
 */
#include "world/Dimensions.h"

#include "common/Path.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <climits>

using namespace Minecraft;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// As with std::stoi, white space, one sign and leading zeros may precede the digits, and reading
// stops at the first character that is no digit, so DIM1_old gives 1. Where stoi would throw, the
// result is nullopt.
TEST(ParseDimensionFolderName, ReadsTheNumberAfterDimLikeStoi) {
    struct Case {
        const char* name;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"DIM1", 1},
        {"DIM-1", -1},
        {"DIM7", 7},
        {"DIM+3", 3},
        {"DIM 5", 5},
        {"DIM\t-2", -2},
        {"DIM1_old", 1},
        {"DIM007", 7},
        {"DIM2147483647", INT_MAX},
        {"DIM-2147483648", INT_MIN},
        // No number after the prefix, or one that does not fit an int: skipped.
        {"DIM", std::nullopt},
        {"DIMENSIONS", std::nullopt},
        {"DIM-", std::nullopt},
        {"DIM+-1", std::nullopt},
        {"DIM_1", std::nullopt},
        {"DIM2147483648", std::nullopt},
        {"DIM-2147483649", std::nullopt},
        {"DIM99999999999", std::nullopt},
        {"DIM99999999999999999999999", std::nullopt},
        // Names that do not start with "DIM" (compared case-sensitively).
        {"dim1", std::nullopt},
        {"DI", std::nullopt},
        {"region", std::nullopt},
        {"1DIM", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDimensionFolderName(c.name), c.expected) << c.name;
}

class DimensionIdsTest : public TempFolderTest {};

TEST_F(DimensionIdsTest, ClassicFoldersGiveTheirIds) {
    for (const char* name : {"region", "DIM-1", "DIM1", "DIM7", "DIM1_old"}) folder(joinPath("w", name));
    // Neither other folders nor files count.
    folder("w/data");
    folder("w/playerdata");
    file("w/DIM5");
    file("w/level.dat");
    // The folder named region stands for id 0. DIM1 and DIM1_old both parse to 1 and both are
    // reported, hence the two 1s.
    EXPECT_THAT(dimensionIds(path("w")), UnorderedElementsAre(0, -1, 1, 7, 1));
}

TEST_F(DimensionIdsTest, MalformedDimFoldersAreSkippedInsteadOfFailing) {
    for (const char* name : {"region", "DIMENSIONS", "DIM", "DIM99999999999", "DIM-1"})
        folder(joinPath("w", name));
    // Declared outside the macro so that the ids can still be compared after the call.
    // DIM99999999999 does not fit an int, and a throw would end the test here.
    std::vector<int> ids;
    ASSERT_NO_THROW(ids = dimensionIds(path("w")));
    EXPECT_THAT(ids, UnorderedElementsAre(0, -1));
}

TEST_F(DimensionIdsTest, NamespacedFoldersGiveOverworldNetherAndEnd) {
    for (const char* name : {"the_end", "overworld", "the_nether"})
        folder(joinPath("w", "dimensions", "minecraft", name, "region"));
    // ElementsAre also fixes the order: Overworld, Nether, End, although the End's folder was
    // created first.
    EXPECT_THAT(dimensionIds(path("w")), ElementsAre(0, -1, 1));
}

TEST_F(DimensionIdsTest, NamespacedFoldersNeedTheirRegionFolder) {
    folder("w/dimensions/minecraft/overworld/region");
    // The Nether's folder exists but holds only data, so -1 must not be listed.
    folder("w/dimensions/minecraft/the_nether/data");
    EXPECT_THAT(dimensionIds(path("w")), ElementsAre(0));
}

TEST_F(DimensionIdsTest, BothLayoutsListEachIdOnce) {
    folder("w/region");
    folder("w/DIM-1/region");
    for (const char* name : {"overworld", "the_nether", "the_end"})
        folder(joinPath("w", "dimensions", "minecraft", name, "region"));
    // Ids 0 and -1 exist in both layouts and are still listed once. Only the End comes from the
    // namespaced layout alone, which makes it the last entry.
    EXPECT_THAT(dimensionIds(path("w")), UnorderedElementsAre(0, -1, 1));
    // The classic folders come first, in listing order; the namespaced ones follow.
    EXPECT_EQ(dimensionIds(path("w")).back(), 1);
}

TEST_F(DimensionIdsTest, MissingFolderOrFileGivesNoIds) {
    EXPECT_THAT(dimensionIds(path("missing")), IsEmpty());
    // A path to a plain file, unlike a missing one, does exist; it must give an empty list too.
    EXPECT_THAT(dimensionIds(file("level.dat")), IsEmpty());
    EXPECT_THAT(dimensionIds(folder("empty")), IsEmpty());
}

class DimensionFolderTest : public TempFolderTest {};

TEST_F(DimensionFolderTest, PrefersTheClassicFolderAndFallsBackToTheNamespacedOne) {
    const std::string w = path("w");
    const std::string overworld = joinPath(w, "dimensions", "minecraft", "overworld", "region");
    const std::string nether = joinPath(w, "dimensions", "minecraft", "the_nether", "region");
    const std::string end = joinPath(w, "dimensions", "minecraft", "the_end", "region");
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        int id;
        std::string expected;
    };
    // With no folder on disk the classic path is still returned, so the result alone does not
    // prove that the folder exists. Id 2 has no namespaced counterpart and stays at DIM2 even when
    // the End's namespaced folder is there.
    const Case cases[] = {
        {"classic overworld", {"w/region"}, 0, joinPath(w, "region")},
        {"classic nether", {"w/DIM-1/region"}, -1, joinPath(w, "DIM-1", "region")},
        {"classic end", {"w/DIM1/region"}, 1, joinPath(w, "DIM1", "region")},
        {"modded dimension", {"w/DIM7/region"}, 7, joinPath(w, "DIM7", "region")},
        {"nothing there: classic path", {"w"}, -1, joinPath(w, "DIM-1", "region")},
        {"nothing there: classic path", {"w"}, 0, joinPath(w, "region")},
        {"only namespaced overworld", {"w/dimensions/minecraft/overworld/region"}, 0, overworld},
        {"only namespaced nether", {"w/dimensions/minecraft/the_nether/region"}, -1, nether},
        {"only namespaced end", {"w/dimensions/minecraft/the_end/region"}, 1, end},
        {"both layouts: classic",
         {"w/region", "w/dimensions/minecraft/overworld/region"},
         0,
         joinPath(w, "region")},
        {"no namespaced folder for id 2", {"w/dimensions/minecraft/the_end/region"}, 2,
         joinPath(w, "DIM2", "region")},
    };
    for (const auto& c : cases) {
        // Each case starts from nothing; a classic folder left by an earlier case would win over
        // the namespaced one under test.
        std::filesystem::remove_all(root() / "w");
        for (const auto& f : c.folders) folder(f);
        EXPECT_EQ(dimensionFolder(w, c.id), c.expected) << c.what;
    }
}

// Without an edition the ids are read as Bedrock's, so both calls must agree. Here -1 has no name
// of its own and is formatted as DIM-1.
TEST(DimensionName, NamesBedrockIdsAndFormatsOthers) {
    struct Case {
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Overworld"}, {1, "Nether"}, {2, "The End"}, {-1, "DIM-1"}, {3, "DIM3"}, {7, "DIM7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dimensionName(c.id), c.expected) << c.id;
        EXPECT_EQ(dimensionName(c.id, BedrockWorld), c.expected) << c.id;
    }
}

// Java keeps the Nether in DIM-1 and the End in DIM1.
TEST(DimensionName, NamesJavaFolderIds) {
    struct Case {
        int id;
        const char* expected;
    };
    // The edition changes what a number means: 1 is The End here but the Nether for Bedrock, and 2
    // falls back to DIM2.
    const Case cases[] = {
        {0, "Overworld"}, {-1, "Nether"}, {1, "The End"}, {2, "DIM2"}, {7, "DIM7"}, {-5, "DIM-5"},
    };
    for (const auto& c : cases) EXPECT_EQ(dimensionName(c.id, JavaWorld), c.expected) << c.id;
}
