/*
 * Checks the two ranged file readers, one filling a vector and one a PageBuffer, with the same
 * cases and the same expected bytes. It also checks that a PageBuffer can be written from its
 * first byte to its last and that shrink lowers its size.
 */
#include "io/PageBuffer.h"
#include "io/WholeFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::vector<std::uint8_t> asVector(const PageBuffer& buffer) {
    return {buffer.data(), buffer.data() + buffer.size()};
}

} // namespace

// Both readers give the bytes that lie inside the file, and nothing for a range past its
// end, a missing file or a folder.
TEST(FileRange, GivesTheBytesInsideTheFile) {
    TempFolder folder;
    std::string path = folder.path("ten");
    // The temporary stream closes at the end of the statement, so the ten bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary) << "0123456789";
    std::filesystem::create_directory(folder.path("folder"));
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t offset;
        std::uint64_t length;
        std::string expected;
    };
    // A range is cut, not refused, when it starts inside the file: offset 7 with length 100 gives
    // the last 3 bytes. Offset 10 equals the file size, so nothing is left.
    const Case cases[] = {
        {"inside", path, 2, 3, "234"},
        {"cut at the end", path, 7, 100, "789"},
        {"whole", path, 0, 10, "0123456789"},
        {"past the end", path, 10, 5, ""},
        {"missing file", folder.path("missing"), 0, 5, ""},
        {"folder", folder.path("folder"), 0, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> expected(c.expected.begin(), c.expected.end());
        EXPECT_EQ(readFileRange(c.path, c.offset, c.length), expected);
        auto pages = readFileRangeIntoPages(c.path, c.offset, c.length);
        // Even a failed read gives a buffer, an empty one, so callers test its size and not the
        // pointer.
        ASSERT_TRUE(pages);
        EXPECT_EQ(asVector(*pages), expected);
    }
}

TEST(PageBuffer, HoldsWritableBytesAndShrinksOnlyItsUse) {
    PageBuffer buffer(3 << 20);
    ASSERT_EQ(buffer.size(), std::size_t{3} << 20);
    buffer.data()[0] = 1;
    buffer.data()[buffer.size() - 1] = 2;
    buffer.shrink(10);
    EXPECT_EQ(buffer.size(), 10u);
    // Asking for more than the current size changes nothing; shrink does not grow a buffer back.
    buffer.shrink(20);
    EXPECT_EQ(buffer.size(), 10u);
    EXPECT_TRUE(PageBuffer(0).empty());
}
