/*
 * Checks how a world's display name is read and how a list of worlds is labelled. The fixture
 * writes small Java and Bedrock worlds whose level.dat holds a chosen name, and readWorldName or
 * worldListNames is then run on their paths. A name that cannot be read falls back to the folder
 * name only in the list, while readWorldName itself returns empty text.
 */
#include "world/WorldNames.h"

#include "support/Deflate.h"
#include "support/NbtBuilder.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Minecraft;
using ::testing::ElementsAre;

namespace fs = std::filesystem;

namespace {

// Java keeps LevelName inside a Data compound and the file compressed; bedrockLevelDat puts it
// directly in the root.
std::vector<std::uint8_t> javaLevelDat(const std::string& levelName) {
    return deflateBytes(encodeNbt(nbtCompound({{"Data", nbtCompound({{"LevelName", nbtString(levelName)}})}})), 31);
}

std::vector<std::uint8_t> bedrockLevelDat(const std::string& levelName) {
    return encodeBedrockLevelDat(nbtCompound({{"LevelName", nbtString(levelName)}, {"StorageVersion", nbtInt(10)}}));
}

class WorldNamesTest : public TempFolderTest {
protected:
    std::string javaWorld(const std::string& folderPath, const std::string& levelName) {
        // The region folder marks the world as Java; the db folder does the same for Bedrock.
        folder(folderPath + "/region");
        writeFile(fs::path(path(folderPath + "/level.dat")), javaLevelDat(levelName));
        return path(folderPath);
    }
    // levelname.txt is written only when given.
    std::string bedrockWorld(const std::string& folderPath, const std::string& levelName,
                             std::optional<std::string> levelNameFile = std::nullopt) {
        folder(folderPath + "/db");
        writeFile(fs::path(path(folderPath + "/level.dat")), bedrockLevelDat(levelName));
        // Tests the optional, not the text, so an empty levelname.txt is still written and differs
        // from having none.
        if (levelNameFile) file(folderPath + "/levelname.txt", *levelNameFile);
        return path(folderPath);
    }
};

} // namespace

TEST_F(WorldNamesTest, ReadsTheNameEachEditionKeeps) {
    struct Case {
        const char* what;
        std::string world;
        std::string expected;
    };
    folder("bare/region");
    // Neither source gives a name here: level.dat is unreadable and there is no levelname.txt.
    file("damaged/level.dat", "garbage");
    folder("damaged/db");
    // The worlds are created while this table is built, each in a folder of its own, so no
    // clean-up is needed between the cases.
    const Case cases[] = {
        {"Bedrock: levelname.txt before level.dat", bedrockWorld("b1", "Old name", "My Island"), "My Island"},
        {"Bedrock: level.dat without levelname.txt", bedrockWorld("b2", "Skyblock"), "Skyblock"},
        {"Bedrock: an empty levelname.txt", bedrockWorld("b3", "From level.dat", ""), "From level.dat"},
        {"Bedrock: the line break ending the file", bedrockWorld("b4", "x", "Hand made\r\n"), "Hand made"},
        {"Java: LevelName unlike the folder", javaWorld("New World (1)", "Castle"), "Castle"},
        {"Java: no level.dat", path("bare"), ""},
        {"Bedrock: a damaged level.dat", path("damaged"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(readWorldName(c.world), c.expected) << c.what;
}

TEST_F(WorldNamesTest, KeepsNamesAsReadAndReadsOnlyTheStartOfAHugeNameFile) {
    const std::string controlAndInvalid = std::string("a\x1b[31mb\x07\xff\xfe", 9);
    // The terminal escape sequence and the byte 0xff, which is never valid in UTF-8, come back
    // unchanged, so whoever displays a name has to deal with them.
    EXPECT_EQ(readWorldName(bedrockWorld("b1", "x", controlAndInvalid)), controlAndInvalid);
    EXPECT_EQ(readWorldName(javaWorld("j1", controlAndInvalid)), controlAndInvalid);

    // One mebibyte of text; only its first maxLevelNameFileBytes bytes may come back.
    const std::string huge(1 << 20, 'n');
    EXPECT_EQ(readWorldName(bedrockWorld("b2", "x", huge)), huge.substr(0, maxLevelNameFileBytes));
}

TEST_F(WorldNamesTest, ListsWorldsByNameWithTheFolderWhereNamesRepeat) {
    const std::vector<std::string> worlds = {
        javaWorld("saves/New World", "New World"),
        javaWorld("saves/Castle", "My Castle"),
        javaWorld("saves/empty name", ""),
        bedrockWorld("minecraftWorlds/Ab3dE=", "Island", "My Castle"),
        bedrockWorld("minecraftWorlds/Zz9yX=", "Island"),
        bedrockWorld("minecraftWorlds/Qq1wE=", "Island"),
    };
    // The labels keep the order of the input. My Castle occurs once per edition and Island twice,
    // so each of these gets its folder in brackets; New World is unique and stays bare. The world
    // without a name takes its folder's.
    EXPECT_THAT(worldListNames(worlds),
                ElementsAre("New World", "My Castle (Castle)", "empty name", "My Castle (Ab3dE=)", "Island (Zz9yX=)",
                            "Island (Qq1wE=)"));
}

TEST(WorldNames, FolderNameIsTheLastPathComponent) {
    EXPECT_EQ(folderName("/home/u/.minecraft/saves/New World"), "New World");
    // Backslashes separate as well, and one at the end does not produce an empty name.
    EXPECT_EQ(folderName("C:\\games\\Bedrock One\\"), "Bedrock One");
    EXPECT_EQ(folderName("relative"), "relative");
}

TEST(WorldNames, MissingFoldersAreListedByFolderName) {
    // Repeats are counted after the fallback to the folder name, so both worlds called a get the
    // suffix and b does not.
    EXPECT_THAT(worldListNames({"/nowhere/a", "/nowhere/b", "/elsewhere/a"}), ElementsAre("a (a)", "b", "a (a)"));
}
