/*
 * Checks byte swapping and loading in both byte orders against values worked out by hand, signed
 * and unsigned, from 8 to 64 bits.
 */
#include "common/ByteOrder.h"

#include <gtest/gtest.h>

TEST(ByteOrder, ReversesAndLoadsEveryWidthInBothOrders) {
    const std::uint8_t bytes[8] = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
    EXPECT_EQ(loadBigEndian<std::uint16_t>(bytes), 0x8102u);
    EXPECT_EQ(loadLittleEndian<std::uint16_t>(bytes), 0x0281u);
    EXPECT_EQ(loadBigEndian<std::int32_t>(bytes), static_cast<std::int32_t>(0x81020304u));
    EXPECT_EQ(loadLittleEndian<std::uint32_t>(bytes + 4), 0xF8070605u);
    EXPECT_EQ(loadBigEndian<std::uint64_t>(bytes), 0x81020304050607F8ull);
    EXPECT_EQ(loadLittleEndian<std::int64_t>(bytes), static_cast<std::int64_t>(0xF807060504030281ull));
    EXPECT_EQ(reverseBytes(std::int8_t{-3}), std::int8_t{-3});
    // -2 is 0xFFFE; swapped it is 0xFEFF, which is -257 as a signed 16-bit number.
    EXPECT_EQ(reverseBytes(std::int16_t{-2}), std::int16_t{-257});
    static_assert(reverseBytes(std::uint32_t{0x11223344}) == 0x44332211u);
}
