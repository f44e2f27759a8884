#include "render/png/HuffmanCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

struct Case {
    const char* name;
    std::vector<std::uint32_t> frequencies;
    int longest;
    std::size_t fewestCoded;
};

// Frequencies 1, 2, 4, ...: a Huffman code gives them lengths up to their number less one.
std::vector<std::uint32_t> doubling(std::size_t count) {
    std::vector<std::uint32_t> frequencies(count);
    for (std::size_t i = 0; i < count; ++i) frequencies[i] = std::uint32_t{1} << i;
    return frequencies;
}

// Whether `a`, `length` bits long as written (reversed), starts the code `b`.
bool startsWith(std::uint16_t b, int bLength, std::uint16_t a, int aLength) {
    return aLength <= bLength && (b & ((1u << aLength) - 1)) == a;
}

} // namespace

TEST(HuffmanCode, CodesEveryUsedSymbolCompletelyWithinTheLongestLength) {
    std::vector<std::uint32_t> allUsed(286);
    std::iota(allUsed.begin(), allUsed.end(), 1);
    const Case cases[] = {
        {"one used symbol", {0, 0, 9, 0}, 15, 1},
        {"no used symbol", {0, 0, 0}, 15, 1},
        {"no used symbol, two wanted", {0, 0, 0}, 7, 2},
        {"one used symbol, two wanted", {0, 5, 0}, 7, 2},
        {"two used symbols", {3, 0, 1000}, 15, 1},
        {"deep tree cut to 15 bits", doubling(25), 15, 1},
        {"deep tree cut to 7 bits", doubling(19), 7, 1},
        {"every symbol used", allUsed, 15, 1},
        {"equal frequencies", std::vector<std::uint32_t>(19, 4), 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HuffmanCode code = HuffmanCode::fromFrequencies(c.frequencies, c.longest, c.fewestCoded);
        ASSERT_EQ(code.lengths.size(), c.frequencies.size());
        const auto used = static_cast<std::size_t>(std::count_if(c.frequencies.begin(), c.frequencies.end(),
                                                                 [](std::uint32_t f) { return f > 0; }));
        const std::size_t coded = std::max(used, std::min(c.fewestCoded, c.frequencies.size()));
        double kraft = 0;
        std::size_t withCode = 0;
        for (std::size_t symbol = 0; symbol < code.lengths.size(); ++symbol) {
            const int length = code.lengths[symbol];
            if (c.frequencies[symbol] > 0) {
                EXPECT_GT(length, 0) << "symbol " << symbol;
            }
            EXPECT_LE(length, c.longest);
            if (length > 0) kraft += 1.0 / (1u << length), ++withCode;
        }
        EXPECT_EQ(withCode, coded);
        // A lone code has one bit; two or more fill the code space exactly.
        EXPECT_DOUBLE_EQ(kraft, coded == 1 ? 0.5 : 1.0);
        // No code starts another, and a more frequent symbol never has the longer code.
        for (std::size_t a = 0; a < code.lengths.size(); ++a)
            for (std::size_t b = 0; b < code.lengths.size(); ++b) {
                if (a == b || code.lengths[a] == 0 || code.lengths[b] == 0) continue;
                EXPECT_FALSE(startsWith(code.codes[b], code.lengths[b], code.codes[a], code.lengths[a]))
                    << a << " starts " << b;
                if (c.frequencies[a] > c.frequencies[b]) {
                    EXPECT_LE(code.lengths[a], code.lengths[b]);
                }
            }
    }
}

TEST(HuffmanCode, GivesTheCanonicalCodesOfTheLengths) {
    // The example of RFC 1951, 3.2.2: lengths (3, 3, 3, 3, 3, 2, 4, 4) for A..H give
    // 010, 011, 100, 101, 110, 00, 1110, 1111; stored here with their bits reversed.
    const HuffmanCode code = HuffmanCode::fromLengths({3, 3, 3, 3, 3, 2, 4, 4});
    const std::vector<std::uint16_t> expected = {0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111};
    EXPECT_EQ(code.codes, expected);
    const std::vector<std::uint32_t> frequencies = {1, 0, 0, 0, 0, 10, 0, 2};
    EXPECT_EQ(code.bitsFor(frequencies), 3u + 20u + 8u);
}
