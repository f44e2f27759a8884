/*
 * Fixes the exact text of a world summary. Tables of tick counts probe the limits of the day
 * phases and the day count; default and filled WorldInfo records then settle wording, order and
 * which lines are left out.
 */
#include "world/WorldSummary.h"

#include "world/WorldKind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

using namespace Minecraft;
using ::testing::ElementsAre;

namespace {

TEST(WorldSummary, DayPhaseFollowsTheTimeOfDay) {
    // The remainder of a division by 24000 decides, and it keeps the sign: -12000 stays negative
    // and counts as Sunrise, where wrapping it to 12000 would give Sunset. INT64_MAX leaves 7807,
    // so Day.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Sunrise"},      {999, "Sunrise"},     {1000, "Day"},        {10999, "Day"},
        {11000, "Sunset"},   {12999, "Sunset"},    {13000, "Night"},     {22999, "Night"},
        {23000, "Sunrise"},  {24000, "Sunrise"},   {25000, "Day"},       {-1, "Sunrise"},
        {-12000, "Sunrise"}, {INT64_MAX, "Day"}, {INT64_MIN, "Sunrise"}, {48000 + 14000, "Night"},
    };
    for (const auto& [dayTime, phase] : cases) EXPECT_STREQ(dayPhase(dayTime), phase) << dayTime;
}

TEST(WorldSummary, DaysTruncateTowardZero) {
    // Rounding down would turn -24001 into -2 and -23999 into -1.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0}, {23999, 0}, {47999, 1}, {48000, 2}, {-24001, -1}, {-23999, 0}, {INT64_MAX, INT64_MAX / 24000},
    };
    for (const auto& [time, days] : cases) EXPECT_EQ(dayCount(time), days) << time;
}

TEST(WorldSummary, AFreshRecordShowsSeedDaysAndDayTimeOnly) {
    EXPECT_THAT(summaryLines(WorldInfo{}), ElementsAre("Seed: 0", "Days: 0", "Day time: Sunrise"));
}

TEST(WorldSummary, AFullRecordShowsEveryLineInOrder) {
    WorldInfo info;
    info.edition = BedrockWorld;
    info.name = "skywars";
    info.seed = -9223372036854775807LL - 1;
    // 10770174 / 24000 gives day 448; dayTime, 457000, would give 19 and only sets the phase, with
    // a remainder of 1000, the first tick of Day.
    info.time = 10770174;
    info.dayTime = 457000;
    info.version = "1.4.2";
    info.dimensions = {{"Overworld", 0, 8223}, {"Nether", 1, 802}};
    EXPECT_THAT(summaryLines(info, 1),
                ElementsAre("Name: skywars", "Bedrock", "Chunk count: 802", "Seed: -9223372036854775808", "Days: 448",
                            "Day time: Day", "Version: 1.4.2"));
    EXPECT_EQ(seedText(info), "-9223372036854775808");
    info.edition = JavaWorld;
    info.seed = 4098508317LL;
    EXPECT_EQ(editionLine(info), "Java");
    EXPECT_EQ(seedLine(info), "Seed: 4098508317");
    EXPECT_EQ(chunkCountLine(info, 2), std::nullopt);
}

// A world's name and version are the game's text, and may hold anything: nothing of it
// may end a line, or the summary, or reach a terminal as an escape sequence.
TEST(WorldSummary, NamesAndVersionsAreShownPrintable) {
    WorldInfo info;
    // The length of 29 carries the text past the embedded zero byte, so that "rest" is tested too.
    info.name = std::string("evil\x1b]0;title\x07\r\nSeed: 42\0rest", 29);
    info.version = "1.\xFF";
    EXPECT_EQ(nameLine(info), "Name: evil\\x1b]0;title\\x07\\x0d\\x0aSeed: 42\\x00rest");
    // 0xFF never occurs in valid UTF-8; it is replaced by U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(versionLine(info), "Version: 1.\xEF\xBF\xBD");
}

} // namespace
