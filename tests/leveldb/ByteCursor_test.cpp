/*
 * Checks a cursor that reads varints, length-prefixed bytes and fixed-width numbers from a byte
 * range. Reads report success as a bool and must stay within the range; the tests also check that
 * a refused read leaves the cursor where it was, so another read can be tried from the same place.
 */
#include "leveldb/ByteCursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using LevelDB::ByteCursor;

namespace {

struct VarintCase {
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint64_t> value32; // nothing: refused
    std::optional<std::uint64_t> value64;
};

TEST(ByteCursor, VarintsAreReadWithinTheRangeAndTheirWidth) {
    // Each byte carries 7 bits, lowest first, and its top bit says that more follow: 0x80 0x01 is
    // 0 + (1 << 7) = 128. A fifth byte starts at bit 28, so 0x0F just fills 32 bits while 0x1F
    // sets bit 32 and is refused by varint32.
    const VarintCase cases[] = {
        {{0x00}, 0, 0},
        {{0x7F}, 127, 127},
        {{0x80, 0x01}, 128, 128},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, std::nullopt, 0x1FFFFFFFFull},       // above 32 bits
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, std::nullopt, 1ull << 35},     // six bytes
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, std::nullopt, UINT64_MAX},
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, std::nullopt, std::nullopt},
        {{0x80}, std::nullopt, std::nullopt},                                  // cut by the range end
        {{}, std::nullopt, std::nullopt},
    };
    for (const VarintCase& test : cases) {
        ByteCursor narrow(test.bytes);
        std::uint32_t value32 = 0;
        EXPECT_EQ(narrow.varint32(value32), test.value32.has_value()) << test.bytes.size();
        if (test.value32) {
            EXPECT_EQ(value32, *test.value32);
        } else {
            EXPECT_EQ(narrow.remaining(), test.bytes.size()) << "a refused read does not move";
        }

        ByteCursor wide(test.bytes);
        std::uint64_t value64 = 0;
        EXPECT_EQ(wide.varint64(value64), test.value64.has_value()) << test.bytes.size();
        if (test.value64) {
            EXPECT_EQ(value64, *test.value64);
        }
    }
}

TEST(ByteCursor, LengthPrefixedBytesMustFitTheRange) {
    const std::vector<std::uint8_t> bytes = {3, 'a', 'b', 'c', 5, 'd'};
    ByteCursor cursor(bytes);
    VectorView view;
    ASSERT_TRUE(cursor.lengthPrefixed(view));
    EXPECT_EQ(std::string(view.begin(), view.end()), "abc");
    // The prefix asks for 5 bytes but only 'd' follows. The prefix itself must stay unread too,
    // which leaves 2 bytes.
    EXPECT_FALSE(cursor.lengthPrefixed(view));
    EXPECT_EQ(cursor.remaining(), 2u);
    std::uint64_t fixed = 0;
    EXPECT_FALSE(cursor.fixed(fixed));
    std::uint16_t small = 0;
    EXPECT_TRUE(cursor.fixed(small));
    // The low byte comes first: 5, then 'd' (0x64), make 0x6405.
    EXPECT_EQ(small, 'd' << 8 | 5);
    EXPECT_TRUE(cursor.atEnd());
}

} // namespace
