/*
 * Reads the level file of a Bedrock world in two steps: one function strips the header and returns
 * the body, then an NBT parser feeds that body to a reader which fills a summary. Real files check
 * the two steps together, built documents check which tags count, and built files check how the
 * stated length bounds the body. An empty body is how the first step reports failure.
 */
#include "bedrock/LevelReader.h"

#include "bedrock/BedrockLevelFile.h"
#include "common/FileSlots.h"
#include "common/Path.h"
#include "nbt/Parser.h"
#include "support/Deflate.h"
#include "support/NbtBuilder.h"

#include <gtest/gtest.h>

using NBT::Endian;
using NBT::TagType;

namespace {

// Returns the parser's own result, which the tests compare with the number of bytes the document
// takes up.
std::int64_t parseBedrockLevel(const std::vector<std::uint8_t>& body, BedrockLevelInfo& info) {
    bedrock::LevelReader reader(&info);
    NBT::Parser parser;
    return parser.parse(body, reader, Endian::Little);
}

// Puts two little-endian numbers of four bytes before the body. The stated length is a separate
// argument so that cases can make it disagree with the body.
std::vector<std::uint8_t> levelFile(std::int32_t statedLength, const std::vector<std::uint8_t>& body) {
    auto file = nbtNumberBytes(10, 4, Endian::Little);
    auto length = nbtNumberBytes(statedLength, 4, Endian::Little);
    file.insert(file.end(), length.begin(), length.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

struct RealLevel {
    const char* file;
    const char* name;
    std::int64_t seed;
    std::int64_t currentTick;
    std::int64_t time;
    const char* version;
    std::vector<std::int32_t> lastOpened;
};

class RealBedrockLevel : public testing::TestWithParam<RealLevel> {};

TEST_P(RealBedrockLevel, GivesTheWorldSummary) {
    const auto& expected = GetParam();
    auto body = readBedrockLevelFile(joinPath(std::string(CARTOLUX_TEST_DATA), "level", expected.file));
    ASSERT_FALSE(body.empty());
    BedrockLevelInfo info;
    EXPECT_EQ(parseBedrockLevel(body, info), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(info.levelName, expected.name);
    EXPECT_EQ(info.seed, expected.seed);
    EXPECT_EQ(info.currentTick, expected.currentTick);
    EXPECT_EQ(info.time, expected.time);
    EXPECT_EQ(info.inventoryVersion, expected.version);
    EXPECT_EQ(info.lastOpenedWithVersion, expected.lastOpened);
}

// In the third world the tick differs from the time and the inventory version from the last opened
// one, so a mix-up of those fields shows there.
INSTANTIATE_TEST_SUITE_P(BedrockLevelReader, RealBedrockLevel, testing::Values(
    RealLevel{"bedrock-1.16.200.dat", "Bedrock 1.16", 4098508317LL, 1208, 1208, "1.16.200-beta52", {1, 16, 200, 52, 1}},
    RealLevel{"bedrock-1.18.0.dat", "1.18 superflat", 1682762336LL, 320, 320, "1.18.0", {1, 18, 0, 25, 0}},
    RealLevel{"bedrock-1.21.3.dat", "skywars", -94187608LL, 10770174, 457000, "1.4.2", {1, 21, 3, 0, 0}}));

TEST(BedrockLevelReader, OtherListsAndCompoundsAreSkipped) {
    // Neither a LevelName one level down nor an Int list under another name may reach the summary;
    // otherwise "wrong" or the values 8 and 9 could turn up in it.
    auto body = encodeNbt(nbtCompound({
        {"abilities", nbtCompound({{"LevelName", nbtString("wrong")}})},
        {"experiments", nbtList(TagType::Int, {nbtInt(8), nbtInt(9)})},
        {"lastOpenedWithVersion", nbtList(TagType::Int, {nbtInt(1), nbtInt(2)})},
        {"LevelName", nbtString("right")},
    }), Endian::Little);
    BedrockLevelInfo info;
    EXPECT_GT(parseBedrockLevel(body, info), 0);
    EXPECT_EQ(info.levelName, "right");
    EXPECT_EQ(info.lastOpenedWithVersion, (std::vector<std::int32_t>{1, 2}));
}

TEST(BedrockLevelFile, BodyFollowsTheStatedLength) {
    auto document = encodeNbt(nbtCompound({{"LevelName", nbtString("w")}}), Endian::Little);
    auto size = static_cast<std::int32_t>(document.size());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::size_t bodySize;
    };
    std::vector<std::uint8_t> shortHeader{8, 0, 0, 0, 3};
    // A length ten too large is met by ten added bytes, while one too small cuts the body. The
    // huge length yields no more than maxBedrockLevelPadding bytes beyond those present, so a bad
    // header cannot ask for two gigabytes.
    std::vector<Case> cases{
        {"exact", levelFile(size, document), document.size()},
        {"padded with zeros", levelFile(size + 10, document), document.size() + 10},
        {"trailing bytes ignored", levelFile(size - 1, document), document.size() - 1},
        {"negative length", levelFile(-1, document), 0},
        {"header cut", shortHeader, 0},
        {"absurd length", levelFile(0x7FFFFFFF, document), document.size() + maxBedrockLevelPadding},
    };
    TempFolder folder;
    int slots = availableFileSlots();
    for (const auto& test : cases) {
        writeFile(folder.path("level.dat"), test.file);
        auto body = readBedrockLevelFile(folder.path("level.dat"));
        EXPECT_EQ(body.size(), test.bodySize) << test.what;
        // The body cut by one byte is no whole document and skips this part. For padded bodies the
        // parser must stop at the end of the document, so its result is size and not the body's
        // length.
        if (body.size() >= document.size()) {
            EXPECT_TRUE(std::equal(document.begin(), document.end(), body.begin())) << test.what;
            BedrockLevelInfo info;
            EXPECT_EQ(parseBedrockLevel(body, info), size) << test.what;
        }
    }
    EXPECT_TRUE(readBedrockLevelFile(folder.path("missing")).empty());
    EXPECT_TRUE(readBedrockLevelFile(folder.root().string()).empty()) << "a folder";
    // Each read must give back its file slot, on the failing paths as well, or the count would
    // have dropped.
    EXPECT_EQ(availableFileSlots(), slots);
}

} // namespace
