/*
 * Checks how installed worlds are found and how a folder is recognised as a Java world, a Bedrock
 * world or neither. The search starts from environment variables, so the tests point HOME and
 * XDG_DATA_HOME into a temporary folder through ScopedEnv and build the installations there. The
 * classification tests lay out folders and files by relative path and compare the resulting
 * WorldKind. The environment belongs to the whole process, so tests that change it must not
 * overlap within one process.
 */
#include "world/WorldDiscovery.h"

#include "common/Path.h"
#include "world/InstallPaths.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>

using namespace Minecraft;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Sets (or, with nothing, unsets) an environment variable for one test.
class ScopedEnv {
public:
    // Keeps the pointer, not a copy of the name, so the name must outlive the object; the callers
    // here pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        // The old value is copied before set runs, because setenv may invalidate the text that
        // getenv returned.
        if (const char* old = std::getenv(name)) saved = old;
        set(value);
    }
    // A variable that did not exist before is removed again rather than left empty, since saved is
    // then nullopt.
    ~ScopedEnv() { set(saved); }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        // The last argument makes setenv overwrite an existing value; with 0 the old one would
        // stay.
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    const char* name;
    std::optional<std::string> saved;
};

// The minimum keeps the end iterator inside the list: with one entry and n = 2 the result is that
// one entry.
std::vector<std::string> firstN(const std::vector<std::string>& list, std::size_t n) {
    return {list.begin(), list.begin() + std::ptrdiff_t(std::min(n, list.size()))};
}

// Counterpart of firstN: with the same n the two split a list without gap or overlap, and a list
// shorter than n gives nothing here.
std::vector<std::string> afterN(const std::vector<std::string>& list, std::size_t n) {
    return {list.begin() + std::ptrdiff_t(std::min(n, list.size())), list.end()};
}

} // namespace

class FindWorldsTest : public TempFolderTest {};

TEST_F(FindWorldsTest, ListsEveryJavaSaveBeforeEveryBedrockWorld) {
    // HOME is the test folder itself, so worlds installed on the machine cannot get into the
    // result.
    ScopedEnv home("HOME", path());
    // With the variable unset, the Bedrock folder is looked up below HOME in .local/share.
    ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    const std::string bedrockWorlds = ".local/share/mcpelauncher/games/com.mojang/minecraftWorlds";
    // Bedrock names that sort before the Java ones, so listing order alone cannot pass.
    const auto bedrockA = folder(bedrockWorlds + "/AAAA");
    const auto bedrockB = folder(bedrockWorlds + "/0000");
    const auto javaA = folder(".minecraft/saves/World 1");
    const auto javaB = folder(".minecraft/saves/zzz");
    file(".minecraft/saves/notes.txt");
    file(bedrockWorlds + "/world_icon.jpeg");

    const auto worlds = findWorlds();
    // Checked before the split, so that a stray file such as notes.txt counted as a world stops
    // the test here.
    ASSERT_EQ(worlds.size(), 4u);
    // The two halves are compared without order, since only the grouping by edition is promised,
    // not the order within an edition.
    EXPECT_THAT(firstN(worlds, 2), UnorderedElementsAre(javaA, javaB));
    EXPECT_THAT(afterN(worlds, 2), UnorderedElementsAre(bedrockA, bedrockB));
}

TEST_F(FindWorldsTest, TakesBedrockWorldsFromXdgDataHomeWhenSet) {
    ScopedEnv home("HOME", path("home"));
    ScopedEnv dataHome("XDG_DATA_HOME", path("data"));
    // A complete world at the default place below HOME. It must not appear, because XDG_DATA_HOME
    // replaces that place instead of adding to it.
    folder("home/.local/share/mcpelauncher/games/com.mojang/minecraftWorlds/ignored");
    const auto world = folder("data/mcpelauncher/games/com.mojang/minecraftWorlds/w1");

    EXPECT_THAT(findWorlds(), ElementsAre(world));
}

TEST_F(FindWorldsTest, MissingInstallationsGiveAnEmptyList) {
    ScopedEnv home("HOME", path("nobody"));
    ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    EXPECT_THAT(findWorlds(), IsEmpty());
}

TEST(InstallPaths, RootsFollowTheEnvironment) {
    ScopedEnv home("HOME", "/home/steve");
    ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(javaRoot(), "/home/steve/.minecraft");
    EXPECT_EQ(bedrockRoot(), "/home/steve/.local/share/mcpelauncher/games/com.mojang");
    // Lives inside the scope of dataHome. Destruction runs in reverse, so this object puts back
    // the unset state first and dataHome then restores the value from before the test.
    ScopedEnv emptyDataHome("XDG_DATA_HOME", "");
    EXPECT_EQ(bedrockRoot(), "/home/steve/.local/share/mcpelauncher/games/com.mojang");
}

TEST(InstallPaths, GetEnvGivesEmptyTextForUnsetVariables) {
    // Unset explicitly, so the check holds even where the surrounding environment defines the
    // variable.
    ScopedEnv unset("CARTOLUX_SURELY_UNSET", std::nullopt);
    ScopedEnv set("CARTOLUX_SET", "value");
    EXPECT_EQ(getEnv("CARTOLUX_SURELY_UNSET"), "");
    EXPECT_EQ(getEnv("CARTOLUX_SET"), "value");
}

class ListSubfoldersTest : public TempFolderTest {};

TEST_F(ListSubfoldersTest, ListsFoldersOnlyWithTheirFullPaths) {
    const auto a = folder("saves/a");
    const auto b = folder("saves/b");
    file("saves/level.dat");
    // The expected values are the paths that folder returned, so bare names such as "a" would not
    // match.
    EXPECT_THAT(listSubfolders(path("saves")), UnorderedElementsAre(a, b));
}

TEST_F(ListSubfoldersTest, MissingPathOrFileGivesAnEmptyList) {
    EXPECT_THAT(listSubfolders(path("missing")), IsEmpty());
    EXPECT_THAT(listSubfolders(file("plain-file")), IsEmpty());
}

class ClassifyFolderTest : public TempFolderTest {};

// Each case lays out one folder ("w") and names what it holds.
TEST_F(ClassifyFolderTest, RecognisesWorldRegionAndDbFolders) {
    struct Case {
        const char* what;
        std::vector<std::string> folders, files;
        WorldKind expected;
    };
    // The cases without a match show what is not enough: logs without CURRENT, a region name that
    // has only the extension or belongs to a folder, and plain files called region and db. The
    // empty folder is the one case that must list "w" itself, as nothing else would create it.
    const Case cases[] = {
        {"Java world folder", {"w/region", "w/DIM-1/region"}, {"w/level.dat"}, JavaWorld},
        {"Bedrock world folder", {"w/db"}, {"w/level.dat", "w/levelname.txt"}, BedrockWorld},
        {"region and db: region wins", {"w/region", "w/db"}, {}, JavaWorld},
        {"bare region folder", {}, {"w/r.0.0.mca", "w/r.-1.0.mca"}, JavaWorld},
        {"bare db folder", {}, {"w/000005.ldb", "w/CURRENT", "w/000004.log"}, BedrockWorld},
        {"bare db folder of a store kept in its log", {}, {"w/CURRENT", "w/MANIFEST-000002", "w/000003.log"}, BedrockWorld},
        {"folder of logs only", {}, {"w/000003.log", "w/notes.log"}, NoWorld},
        {"empty folder", {"w"}, {}, NoWorld},
        {"unrelated files", {}, {"w/notes.txt", "w/r.0.0.mca.bak"}, NoWorld},
        {"file named .mca only", {}, {"w/.mca", "w/.ldb"}, NoWorld},
        {"folder named like a region file", {"w/r.0.0.mca"}, {}, NoWorld},
        {"region is a file", {}, {"w/region", "w/db"}, NoWorld},
        {"26.x layout, overworld",
         {"w/dimensions/minecraft/overworld/region"},
         {"w/level.dat"},
         JavaWorld},
        {"26.x layout, only the nether", {"w/dimensions/minecraft/the_nether/region"}, {}, JavaWorld},
        {"26.x layout, only the end", {"w/dimensions/minecraft/the_end/region"}, {}, JavaWorld},
        {"26.x layout without region", {"w/dimensions/minecraft/overworld/data"}, {}, NoWorld},
        {"other namespace", {"w/dimensions/somemod/overworld/region"}, {}, NoWorld},
    };
    for (const auto& c : cases) {
        // Leftovers would change the next case: a region folder from the first one would turn the
        // Bedrock world after it into a Java world.
        std::filesystem::remove_all(root() / "w");
        for (const auto& f : c.folders) folder(f);
        for (const auto& f : c.files) file(f);
        EXPECT_EQ(classifyFolder(path("w")), c.expected) << c.what;
    }
}

TEST_F(ClassifyFolderTest, MissingPathOrPlainFileIsNoWorld) {
    EXPECT_EQ(classifyFolder(path("missing")), NoWorld);
    // The folder holding this file would count as a bare region folder; the file itself does not.
    EXPECT_EQ(classifyFolder(file("r.0.0.mca")), NoWorld);
}

// The layout of a world saved by a 26.1.2 server: the region files sit below
// dimensions/minecraft/overworld, and no "region" folder exists.
TEST_F(ClassifyFolderTest, RecognisesA26xServerWorldAndItsRegionFolder) {
    file("world/level.dat");
    for (const char* name : {"r.-1.4.mca", "r.-1.2.mca", "r.-10.-11.mca"})
        file(std::string("world/dimensions/minecraft/overworld/region/") + name);
    // Three levels of the same tree are accepted: the world by its namespaced layout, the region
    // folder by its .mca files, and the overworld folder by the region folder directly inside it.
    EXPECT_EQ(classifyFolder(path("world")), JavaWorld);
    EXPECT_EQ(classifyFolder(path("world/dimensions/minecraft/overworld/region")), JavaWorld);
    EXPECT_EQ(classifyFolder(path("world/dimensions/minecraft/overworld")), JavaWorld);
}
