/*
 * Feeds Java level data through a parser that drives a LevelReader, then checks the JavaLevelInfo
 * it fills. Real save files take the full path of reading, gunzipping and parsing, while trees
 * built in memory go straight to the parser to pin down which nesting level a tag is accepted
 * from. The last test leaves levels aside and checks the whole-file read underneath, including its
 * use of shared file slots.
 */
#include "anvil/LevelReader.h"

#include "io/Inflate.h"
#include "io/WholeFile.h"
#include "common/FileSlots.h"
#include "common/Path.h"
#include "nbt/Parser.h"
#include "support/Deflate.h"
#include "support/NbtBuilder.h"

#include <gtest/gtest.h>

using NBT::Endian;
using NBT::TagType;

namespace {

// Reads a Java level.dat the way the world summary does: whole file, gunzip, parse.
bool readJavaLevel(const std::string& path, JavaLevelInfo& info) {
    auto file = readWholeFile(path);
    if (file.empty()) return false;
    // An empty result means failure at this step as at the one before, so info is still untouched
    // when either returns false.
    auto document = inflateBytes(file, gzipWindowBits);
    if (document.empty()) return false;
    anvil::LevelReader reader(&info);
    NBT::Parser parser;
    return parser.parse(document, reader, Endian::Big) > 0;
}

// Wraps the given compound in the root's "Data" entry and skips gzip. The check is EXPECT because
// a fatal ASSERT can't be used in a function that returns a value.
JavaLevelInfo parseJavaLevel(const NbtNode& data) {
    JavaLevelInfo info;
    anvil::LevelReader reader(&info);
    NBT::Parser parser;
    EXPECT_GT(parser.parse(encodeNbt(nbtCompound({{"Data", data}})), reader, Endian::Big), 0);
    return info;
}

struct RealLevel {
    const char* file;
    const char* name;
    std::int64_t seed;
    std::int64_t time;
    std::int64_t dayTime;
    const char* version;
    std::int32_t versionId;
};

class RealJavaLevel : public testing::TestWithParam<RealLevel> {};

TEST_P(RealJavaLevel, GivesTheWorldSummary) {
    const auto& expected = GetParam();
    JavaLevelInfo info;
    // Fatal, so an unreadable file gives one failure instead of a mismatch for each field.
    ASSERT_TRUE(readJavaLevel(joinPath(std::string(CARTOLUX_TEST_DATA), "level", expected.file), info));
    EXPECT_EQ(info.levelName, expected.name);
    EXPECT_EQ(info.seed, expected.seed);
    EXPECT_EQ(info.time, expected.time);
    EXPECT_EQ(info.dayTime, expected.dayTime);
    EXPECT_EQ(info.versionName, expected.version);
    EXPECT_EQ(info.versionId, expected.versionId);
    EXPECT_EQ(info.formatVersion, 19133);
}

// The 1.12.2 row has time 86 but dayTime 6000, so it catches a swap of the two that rows with
// equal values would miss.
INSTANTIATE_TEST_SUITE_P(JavaLevelReader, RealJavaLevel, testing::Values(
    RealLevel{"java-1.8.dat", "New World1.8-2", -472616645609317011LL, 500, 500, "N/A", 0},
    RealLevel{"java-1.12.2.dat", "Debug World 2", -3251779305773917566LL, 86, 6000, "1.12.2", 1343},
    RealLevel{"java-1.17.1.dat", "1.17.1", -8047332492303886382LL, 108, 108, "1.17.1", 2730},
    // The seed sits in WorldGenSettings after the "dimensions" compound.
    RealLevel{"java-1.21.1.dat", "world", -8970421938305942150LL, 13830, 13830, "1.21.1", 3955},
    // Since 26.1 there is no WorldGenSettings (no seed) and no DayTime.
    RealLevel{"java-26.1.2.dat", "world", 0, 9889973, 0, "26.1.2", 4790}));

TEST(JavaLevelReader, SeedInWorldGenSettingsIsFoundWhereverItStands) {
    auto dimensions = nbtCompound({{"minecraft:overworld", nbtCompound({{"generator", nbtCompound({{"seed", nbtLong(5)}})}})}});
    // The nested generator seed 5 must lose in both orders: after -42 it would win if later
    // matches overwrote, before it if the first match were kept.
    for (bool seedFirst : {true, false}) {
        std::vector<NbtMember> settings{{"dimensions", dimensions}};
        settings.insert(seedFirst ? settings.begin() : settings.end(), {"seed", nbtLong(-42)});
        auto info = parseJavaLevel(nbtCompound({{"WorldGenSettings", nbtCompound(settings)},
                                                {"LevelName", nbtString("after")}}));
        EXPECT_EQ(info.seed, -42) << seedFirst;
        EXPECT_EQ(info.levelName, "after");
    }
}

// "LevelName" occurs only under Player, so the name must stay empty. The outer "Name" follows
// Version and would replace "1.21.1" if depth were ignored.
TEST(JavaLevelReader, TagsOutsideTheirScopesAreNotTaken) {
    auto info = parseJavaLevel(nbtCompound({
        {"Player", nbtCompound({{"LevelName", nbtString("wrong")}, {"Time", nbtLong(99)}})},
        {"Version", nbtCompound({{"Id", nbtInt(3955)}, {"Series", nbtString("main")}, {"Name", nbtString("1.21.1")}})},
        {"Name", nbtString("not the version")},
        {"Time", nbtLong(7)},
    }));
    EXPECT_EQ(info.levelName, "");
    EXPECT_EQ(info.time, 7);
    EXPECT_EQ(info.versionId, 3955);
    EXPECT_EQ(info.versionName, "1.21.1");
}

TEST(JavaLevelReader, ANonGzipFileGivesNothing) {
    TempFolder folder;
    // Valid NBT but not compressed, so the failure comes from the gunzip step and versionName
    // keeps its default.
    writeFile(folder.path("level.dat"), encodeNbt(nbtCompound({{"Data", nbtCompound({})}})));
    JavaLevelInfo info;
    EXPECT_FALSE(readJavaLevel(folder.path("level.dat"), info));
    EXPECT_EQ(info.versionName, "N/A");
}

TEST(WholeFile, ReadsEveryByteAndGivesItsSlotBack) {
    TempFolder folder;
    std::vector<std::uint8_t> bytes(100000);
    // The cast wraps modulo 256, so i = 9 gives 279 - 256 = 23.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    writeFile(folder.path("data"), bytes);
    // Taken before the reads, so a slot kept by the successful, missing-file or folder case shows
    // up in the final comparison.
    int slots = availableFileSlots();
    EXPECT_EQ(readWholeFile(folder.path("data")), bytes);
    EXPECT_TRUE(readWholeFile(folder.path("missing")).empty());
    EXPECT_TRUE(readWholeFile(folder.root().string()).empty()) << "a folder";
    EXPECT_EQ(availableFileSlots(), slots);
}

} // namespace
