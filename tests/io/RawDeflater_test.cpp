#include "io/RawDeflater.h"

#include "io/Inflate.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<std::uint8_t> mapLikeBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const auto value = static_cast<std::uint8_t>(random() % 6);
        bytes.insert(bytes.end(), 1 + random() % 9, value);
    }
    bytes.resize(count);
    return bytes;
}

} // namespace

TEST(RawDeflater, RunsOfBlocksJoinIntoOneStreamOfTheirBytes) {
    // Runs coded one after another by one deflater, as the bands of a picture are, then
    // closed with a final empty block.
    const std::vector<std::vector<std::uint8_t>> runs = {
        mapLikeBytes(1040, 1), {}, mapLikeBytes(1, 2), mapLikeBytes(70000, 3), std::vector<std::uint8_t>(5000, 0)};
    RawDeflater deflater;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> expected;
    for (const auto& run : runs) {
        ASSERT_TRUE(deflater.deflateAll(run.data(), run.size(), stream));
        expected.insert(expected.end(), run.begin(), run.end());
    }
    stream.push_back(0x03); // the last block, fixed codes, empty
    stream.push_back(0x00);
    EXPECT_EQ(inflateStreaming(VectorView(stream), rawDeflateWindowBits, expected.size() + 1), expected);
}

TEST(RawDeflater, EachRunStandsAlone) {
    // The second run repeats the first; it must not refer back to it, so it codes the same
    // alone as after the first.
    const std::vector<std::uint8_t> run = mapLikeBytes(3000, 4);
    RawDeflater deflater;
    std::vector<std::uint8_t> both;
    ASSERT_TRUE(deflater.deflateAll(run.data(), run.size(), both));
    const std::size_t first = both.size();
    ASSERT_TRUE(deflater.deflateAll(run.data(), run.size(), both));
    EXPECT_EQ(std::vector<std::uint8_t>(both.begin() + static_cast<std::ptrdiff_t>(first), both.end()),
              std::vector<std::uint8_t>(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(first)));
}
