/*
 * Checks on real temporary folders which existing contents prepareOutput accepts as a place for a
 * web map, and which tiles sweepTiles deletes. Each case lays out files, makes one call and then
 * looks at what is left on disk. The files hold just the letter x, so the outcomes rest on names
 * and positions, not on contents.
 */
#include "render/OutputCheck.h"
#include "render/web/WebFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

class WebFolder : public TempFolderTest {};

TEST_F(WebFolder, OnlyAnEmptyFolderOrAnEarlierWebMapIsWrittenInto) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{
             {"missing", {}, true},
             {"empty", {"."}, true},
             {"earlier map", {"index.html", "map.js", "map.json", "cartolux-state.json", "leaflet/leaflet.js",
                              "tiles/0/0/0.png", "tiles/0/0/1.png.part", "map.json.part"}, true},
             {"user files", {"holiday.jpg"}, false},
             {"user files beside a map", {"index.html", "tiles/0/0/0.png", "notes.txt"}, false},
             {"a folder of the user", {"index.html", "photos/a.png"}, false},
         }) {
        SCOPED_TRACE(c.name);
        const std::string output = path(c.name);
        for (const char* file : c.files) {
            // "." creates the folder without a file in it; an empty list creates nothing, so the
            // output path does not exist yet when prepareOutput runs.
            if (std::string(file) == ".") folder(c.name);
            else this->file(std::string(c.name) + "/" + file, "x");
        }
        const std::string problem = prepareOutput(output, Web);
        EXPECT_EQ(problem.empty(), c.accepted) << problem;
        if (!c.accepted) EXPECT_NE(problem.find("not part of a web map"), std::string::npos) << problem;
        // Accepted or refused, the files must survive the call; for "empty" the path ends in "/."
        // and so checks the folder itself.
        for (const char* file : c.files)
            EXPECT_TRUE(fs::exists(fs::path(output) / file)) << file << " stays";
        // For "missing" this means that prepareOutput has created the folder.
        EXPECT_TRUE(fs::is_directory(output) || !c.accepted);
    }
}

TEST_F(WebFolder, SweepingRemovesOnlyRejectedAndUnfinishedTiles) {
    for (const char* file : {"tiles/0/0/0.png", "tiles/0/1/0.png", "tiles/-1/0/0.png", "tiles/0/2/2.png.part",
                             "tiles/0/1/readme.txt", "tiles/-1/0/0.png.bak"})
        this->file(std::string("map/") + file, "x");
    // The predicate names the tiles to keep: 0/1/0.png fails it on x, -1/0/0.png on the level.
    sweepTiles(path("map"), [](TileAddress tile) { return tile.level == 0 && tile.x == 0; });
    EXPECT_TRUE(fs::exists(path("map/tiles/0/0/0.png")));
    EXPECT_FALSE(fs::exists(path("map/tiles/0/1/0.png")));
    EXPECT_FALSE(fs::exists(path("map/tiles/-1/0/0.png")));
    EXPECT_FALSE(fs::exists(path("map/tiles/0/2"))) << "an emptied folder goes";
    EXPECT_TRUE(fs::exists(path("map/tiles/0/1/readme.txt"))) << "files of other names stay";
    EXPECT_TRUE(fs::exists(path("map/tiles/-1/0/0.png.bak")));
}
