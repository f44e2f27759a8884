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
    std::size_t colorCount;
    std::vector<Expected> expected;
};

RGBA lookUp(const BlockColorTable& table, const Lookup& lookup) {
    if (auto* name = std::get_if<std::string>(&lookup)) return table.colorAt(table.indexOfName(*name));
    return table.colorAt(table.indexOfKey(std::get<std::uint16_t>(lookup)));
}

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
    for (const Case& test : {Case{longLine, "long.conf, line 2: longer than 4096 characters"},
                             Case{"/dev/zero", "not a regular file"}, Case{folder.path(), "not a regular file"}}) {
        BlockColorTable table;
        LogCapture log;
        EXPECT_FALSE(table.load(test.path)) << test.path;
        EXPECT_NE(table.error.find(test.reason), std::string::npos) << table.error;
    }
}

} // namespace
