/*
 * Checks which colour file is chosen: one named by the user, one in the working folder, or the
 * shipped one found from the executable's folder. The folder search takes the first candidate that
 * holds a regular file of the right name. Several tests change the working folder, which the whole
 * process shares, so each restores it on leaving.
 */
#include "render/ColorFileSearch.h"

#include "render/RenderSetup.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs a test inside another working folder and returns to the old one afterwards.
class WorkingFolder {
public:
    // The old folder is saved before the change. The destructor also runs when an assertion ends
    // the test early, so later tests start from the usual folder.
    explicit WorkingFolder(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous;
};

struct SearchCase {
    const char* description;
    std::vector<std::string> files; // below the installation root
    std::vector<std::string> folders;
    std::string found; // below the root; empty: nothing found
};

const std::string shipped = std::string(CARTOLUX_BIN_DIR) + "/blockcolor.conf";

} // namespace

TEST(ColorFileSearch, BesideTheExecutableThenTheInstalledDataFolder) {
    const std::vector<SearchCase> cases = {
        {"a build folder", {"bin/blockcolor.conf"}, {}, "bin/blockcolor.conf"},
        {"an installation", {"share/cartolux/blockcolor.conf"}, {}, "share/cartolux/blockcolor.conf"},
        {"beside wins", {"bin/blockcolor.conf", "share/cartolux/blockcolor.conf"}, {}, "bin/blockcolor.conf"},
        {"a folder of that name is no file", {"share/cartolux/blockcolor.conf"}, {"bin/blockcolor.conf"},
         "share/cartolux/blockcolor.conf"},
        {"other names are not taken", {"bin/blockcolors.conf", "share/blockcolor.conf"}, {"share/cartolux"}, ""},
        {"nothing installed", {}, {"bin"}, ""},
    };
    for (const auto& test : cases) {
        TempFolder root;
        root.folder("bin");
        for (const auto& file : test.files) root.file(file, "minecraft:stone = 7d7d7d\n");
        for (const auto& folder : test.folders) root.folder(folder);
        std::string expected = test.found.empty() ? "" : root.path(test.found);
        std::string found = findColorFile(colorFileFolders(root.path("bin")));
        // Both paths are normalised as text, so a candidate spelled with ".." steps equals the
        // plain path. Nothing found stays an empty path.
        EXPECT_EQ(fs::path(found).lexically_normal(), fs::path(expected).lexically_normal()) << test.description;
    }
}

TEST(ColorFileSearch, UnknownExecutableFolderSearchesNothing) {
    // An empty folder must not turn into a relative search of the working folder.
    EXPECT_TRUE(colorFileFolders("").empty());
    EXPECT_EQ(findColorFile({}), "");
}

TEST(ColorFileSearch, TheTestProgramFindsTheFileOfItsBuildFolder) {
    EXPECT_TRUE(fs::equivalent(runningExecutableFolder(), CARTOLUX_BIN_DIR));
    EXPECT_TRUE(fs::equivalent(findShippedColorFile(), shipped));
}

TEST(ColorFileSearch, ColourFileOfTheUserIsKeptEvenWhenMissing) {
    TempFolder folder;
    // Declared after the TempFolder, hence destroyed first: the process leaves the folder before
    // its object goes away.
    WorkingFolder inside(folder.root());
    // None of these files exists, yet each path comes back unchanged, even the empty one, so a
    // mistyped name is not silently replaced by the shipped colours.
    for (const std::string& path : {folder.path("mine.conf"), std::string("mine.conf"), std::string("./blockcolor.conf"),
                                    std::string()})
        EXPECT_EQ(resolveColorFile(path), path);
}

TEST(ColorFileSearch, DefaultNameTakesTheWorkingFolderFileElseTheShippedOne) {
    TempFolder folder;
    WorkingFolder inside(folder.root());
    // The order matters: the folder is still empty here, so the shipped file is taken. Once the
    // file is written, the bare name itself is returned.
    EXPECT_TRUE(fs::equivalent(resolveColorFile(defaultColorFile), shipped));
    folder.file(defaultColorFile, "minecraft:stone = ff0000\n");
    EXPECT_EQ(resolveColorFile(defaultColorFile), defaultColorFile);
}

TEST(ColorFileSearch, RenderWithoutColourKeyLoadsTheShippedColoursFromAnyFolder) {
    TempFolder folder;
    WorkingFolder inside(folder.root());
    auto settings = makeRenderSettings({});
    // The temporary folder holds no colour file, so this many colours can only come from the
    // shipped one.
    EXPECT_GT(settings->colors.colors().size(), 1000u);
}
