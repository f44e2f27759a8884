/*
 * Writes short colour files, loads them and checks which colour a block name or a 16-bit legacy
 * key leads to. A lookup has two steps: the name or key gives an index, and the index gives the
 * colour. A miss gives an index equal to the number of colours, for which colorAt returns a
 * default RGBA. Loading stops at the first bad line, keeps the colours read before it, and leaves
 * the reason in the table's error text and in the log.
 */
#include "render/BlockColorTable.h"

#include "support/LogCapture.h"
#include "support/RGBAPrinter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

using Lookup = std::variant<std::string, std::uint16_t>;

struct Expected {
    Lookup lookup;
    RGBA color;
};

struct GrammarCase {
    const char* description;
    std::string file;
    // Counts colour lines rather than names: a repeated name or a line without any key still adds
    // one.
    std::size_t colorCount;
    std::vector<Expected> expected;
};

// Goes through the index on purpose, so that a miss is tested the way a palette meets it: an index
// past the end, then the default colour.
RGBA lookUp(const BlockColorTable& table, const Lookup& lookup) {
    if (auto* name = std::get_if<std::string>(&lookup)) return table.colorAt(table.indexOfName(*name));
    return table.colorAt(table.indexOfKey(std::get<std::uint16_t>(lookup)));
}

// The table comes back even when the load failed, so a test can inspect the lines kept before the
// bad one. The file name matters because the error text is searched for it.
BlockColorTable loadText(const std::string& text, bool& loaded) {
    BlockColorTable table;
    TempFolder folder;
    loaded = table.load(folder.file("blockcolor_test.conf", text));
    return table;
}

std::string show(const Lookup& lookup) {
    if (auto* name = std::get_if<std::string>(&lookup)) return *name;
    return "key " + std::to_string(std::get<std::uint16_t>(lookup));
}

const RGBA none{};

// A line longer than any colour line, or a device that never ends, stops the load with a
// reason instead of growing one line without end.
TEST(BlockColorTable, OverlongLinesAndDevicesStopTheLoad) {
    TempFolder folder;
    std::string longLine = folder.file("long.conf", "minecraft:stone = 7d7d7d\n" + std::string(5000, 'a') + " = 00ff00\n");
    struct Case {
        std::string path;
        std::string reason;
    };
    // The device and the folder must be refused for what they are; reading /dev/zero would deliver
    // zero bytes forever and never a line end.
    for (const Case& test : {Case{longLine, "long.conf, line 2: longer than 4096 characters"},
                             Case{"/dev/zero", "not a regular file"}, Case{folder.path(), "not a regular file"}}) {
        BlockColorTable table;
        LogCapture log;
        EXPECT_FALSE(table.load(test.path)) << test.path;
        EXPECT_NE(table.error.find(test.reason), std::string::npos) << table.error;
    }
}

} // namespace

TEST(BlockColorTable, ReadsEveryFormOfWellFormedLine) {
    // A data value d of block id b makes the key d << 12 | b, so 35:14 is 57344 + 35 = 57379, and
    // 35:1:2 makes 4131 and 8227 but not 35. Red, green and blue left out are carried over from
    // the line before and start at 0, which is why a line holding only the name "stone=7d7d7d" is
    // opaque black. Decimal components wrap at 256: 300 gives 44 and 1000 gives 232.
    const std::vector<GrammarCase> cases = {
        {"six hexadecimal digits", "minecraft:stone = 7d7d7d", 1,
         {{"minecraft:stone", {125, 125, 125, 255}}}},
        {"eight hexadecimal digits", "minecraft:water = 3f76e4b3", 1,
         {{"minecraft:water", {63, 118, 228, 179}}}},
        {"upper-case hexadecimal", "stone = 7D7D7DFF", 1, {{"stone", {125, 125, 125, 255}}}},
        {"keys and a name share one decimal colour", "9 8:0 minecraft:water = 63 118 228 179", 1,
         {{std::uint16_t(9), {63, 118, 228, 179}},
          {std::uint16_t(8), {63, 118, 228, 179}},
          {"minecraft:water", {63, 118, 228, 179}}}},
        {"a data value moves into the high four bits", "35:14 = ff0000", 1,
         {{std::uint16_t(57379), {255, 0, 0, 255}}, {std::uint16_t(35), none}}},
        {"several data values give one key each and none for the bare id", "35:1:2 = 1 2 3", 1,
         {{std::uint16_t(1 << 12 | 35), {1, 2, 3, 255}},
          {std::uint16_t(2 << 12 | 35), {1, 2, 3, 255}},
          {std::uint16_t(35), none}}},
        {"comments and blank lines add nothing", "# header\n   \n\t\nstone = ff0000 # red\n#", 1,
         {{"stone", {255, 0, 0, 255}}}},
        {"missing components come from the line before, alpha restarts at 255",
         "a = 10 20 30 40\nb\nc =\nd = 7\ne = 8 9", 5,
         {{"b", {10, 20, 30, 255}},
          {"c", {10, 20, 30, 255}},
          {"d", {7, 20, 30, 255}},
          {"e", {8, 9, 30, 255}}}},
        {"a colour without keys still takes an index", "=00ff00\nstone = 1 2 3", 2,
         {{"stone", {1, 2, 3, 255}}}},
        {"the later line wins for the same name", "stone = 1 2 3\nstone = 4 5 6", 2,
         {{"stone", {4, 5, 6, 255}}}},
        {"block states and '=' inside a name", "minecraft:oak_log/axis=y = 6b5839", 1,
         {{"minecraft:oak_log/axis=y", {107, 88, 57, 255}}, {"minecraft:oak_log", none}}},
        {"the colour may follow the separator directly", "stone =7d7d7d\ndirt\t=\t1\t2\t3", 2,
         {{"stone", {125, 125, 125, 255}}, {"dirt", {1, 2, 3, 255}}}},
        {"'=' inside a token is not the separator", "stone=7d7d7d", 1,
         {{"stone=7d7d7d", {0, 0, 0, 255}}, {"stone", none}}},
        {"seven hexadecimal digits change nothing", "a = 1 2 3\nb = 1234567", 2,
         {{"b", {1, 2, 3, 255}}}},
        {"components above 255 keep their low eight bits", "a = 300 256 511 1000", 1,
         {{"a", {44, 0, 255, 232}}}},
        {"components past alpha are checked and ignored", "a = 1 2 3 4 5 6", 1, {{"a", {1, 2, 3, 4}}}},
        {"CR LF line ends", "a = 1 2 3\r\nb = ff00ff\r\n", 2,
         {{"a", {1, 2, 3, 255}}, {"b", {255, 0, 255, 255}}}},
        {"names are case-sensitive", "Stone = 1 2 3", 1, {{"Stone", {1, 2, 3, 255}}, {"stone", none}}},
        {"largest key number", "65535 = 1 2 3", 1, {{std::uint16_t(65535), {1, 2, 3, 255}}}},
    };
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(c.description);
        bool loaded = false;
        BlockColorTable table = loadText(c.file, loaded);
        EXPECT_TRUE(loaded) << table.error;
        EXPECT_EQ(table.colors().size(), c.colorCount);
        // Expected lists misses as well as hits, so a line that registers too many keys fails here
        // too.
        for (const Expected& e : c.expected) EXPECT_EQ(lookUp(table, e.lookup), e.color) << show(e.lookup);
    }
}

TEST(BlockColorTable, MalformedLineStopsTheLoadAndKeepsEarlierLines) {
    // Fewer than six hexadecimal digits are read as a decimal red, so "ff" and "abc" fail at their
    // first character. Numbers that overflow must be refused instead of wrapping, unlike
    // components such as 300, which are in range for the parser and only lose their high bits.
    const std::vector<std::string> malformed = {
        "a:b:c = 1",         // two namespace separators
        ":stone = 1",        // separator first
        "oak_log/axis:y = 1", // separator after a '/'
        "35: = 1",           // ends with ':'
        "35::1 = 1",         // empty number
        "70000 = 1",         // above 65535
        "35:70000 = 1",      // data value above 65535
        "99999999999 = 1",   // not even 32 bits
        "35a = 1",           // letter in a numeric key
        "stone = ff",        // decimal red without a digit
        "stone = abc",       // same
        "stone = 4294967296", // red beyond 32 bits
        "stone = 1 2 99999999999",
        "stone = 12x",       // neither digit nor hexadecimal within the first six
        "stone = -1",
        "stone = 7d7d7dzz",  // junk after a hexadecimal colour
        "stone = 00000000100000000", // hexadecimal beyond 32 bits
        "stone = 1 ff",      // only decimals after the first component
        "stone = 1 2 3 4 x", // components past alpha are still checked
        "stone == 1",        // a second '=' is a colour token
    };
    for (const std::string& line : malformed) {
        SCOPED_TRACE(line);
        LogCapture log;
        // Starts as true so that the false expected below can only come from the load.
        bool loaded = true;
        BlockColorTable table = loadText("first = 1 2 3\n# comment\n" + line + "\nlast = 4 5 6\n", loaded);
        EXPECT_FALSE(loaded);
        // Must stop the test on failure, because the index 1 expected below means "not found" only
        // while the table holds exactly one colour.
        ASSERT_EQ(table.colors().size(), 1u);
        EXPECT_EQ(lookUp(table, std::string("first")), (RGBA{1, 2, 3, 255}));
        EXPECT_EQ(table.indexOfName("last"), 1u);
        EXPECT_EQ(table.indexOfName("stone"), 1u);
        EXPECT_NE(table.error.find("blockcolor_test.conf, line 3"), std::string::npos) << table.error;
        std::vector<std::string> lines = log.lines();
        // One failed load writes exactly one log line; the assertion also guards the access to
        // lines[0].
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(lines[0].rfind("[error] ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("blockcolor_test.conf, line 3"), std::string::npos) << lines[0];
    }
}

TEST(BlockColorTable, MissingFileLeavesTheTableEmpty) {
    BlockColorTable table;
    EXPECT_FALSE(table.load(testing::TempDir() + "no such colour file.conf"));
    EXPECT_TRUE(table.colors().empty());
    // Index 0 is already past the end of an empty table and must still be answered.
    EXPECT_EQ(table.colorAt(0), none);
    EXPECT_EQ(table.indexOfName("minecraft:stone"), 0u);
    // A palette keeps its length even when nothing is known: two keys in, two default colours out.
    EXPECT_EQ(table.paletteColors(std::vector<std::uint16_t>{1, 2}), (std::vector<RGBA>{none, none}));
}

TEST(BlockColorTable, LegacyKeyFallsBackToItsLowByte) {
    bool loaded = false;
    // The low byte of 300 is 44, so both are given colours to tell an exact match from the
    // fallback. The key written as 1:2 is 8193, and no bare id 1 exists.
    BlockColorTable table = loadText("35 = 1 1 1\n300 = 3 3 3\n44 = 4 4 4\n1:2 = 5 5 5\n", loaded);
    ASSERT_TRUE(loaded);
    const RGBA wool{1, 1, 1, 255}, key300{3, 3, 3, 255}, key44{4, 4, 4, 255}, granite{5, 5, 5, 255};
    // The full key is tried first; if it is missing and above 255, its low byte is tried once. 14
    // << 12 | 35 is 57379, whose low byte 35 finds wool, while 12289 falls back to 1 and 263 to 7,
    // which are both absent.
    const std::vector<std::pair<std::uint16_t, RGBA>> cases = {
        {14 << 12 | 35, wool},   // data value unknown: the bare id
        {35, wool},
        {1 << 12 | 300, key44},  // 4396 & 0xFF = 44: the low byte, not id 300
        {300, key300},
        {2 << 12 | 1, granite},
        {3 << 12 | 1, none},     // neither 3 << 12 | 1 nor 1 is in the file
        {1, none},
        {7, none},               // absent below 256: no retry
        {256 + 7, none},
    };
    for (const auto& [key, color] : cases) EXPECT_EQ(lookUp(table, key), color) << "key " << key;
}

TEST(BlockColorTable, ColoursPalettesInPaletteOrder) {
    bool loaded = false;
    BlockColorTable table = loadText("minecraft:stone = 7d7d7d\nminecraft:air = 00000000\n1 = 1 1 1\n", loaded);
    ASSERT_TRUE(loaded);
    // The unknown name in the middle keeps its place, since dropping it would shift the colours of
    // the entries after it.
    EXPECT_EQ(table.paletteColors(std::vector<std::string>{"minecraft:air", "minecraft:dirt", "minecraft:stone"}),
              (std::vector<RGBA>{{0, 0, 0, 0}, none, {125, 125, 125, 255}}));
    // Key 20481 is not in the file and falls back to its low byte 1, so palettes follow the same
    // rule as single lookups.
    EXPECT_EQ(table.paletteColors(std::vector<std::uint16_t>{5 << 12 | 1, 0}),
              (std::vector<RGBA>{{1, 1, 1, 255}, none}));
}
