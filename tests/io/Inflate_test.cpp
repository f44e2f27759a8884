#include "io/Inflate.h"

#include "support/Deflate.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<std::uint8_t> sampleBytes(std::size_t size, bool compressible) {
    std::vector<std::uint8_t> bytes(size);
    std::mt19937 random(static_cast<unsigned>(size));
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = compressible ? static_cast<std::uint8_t>((i / 7) % 13) : static_cast<std::uint8_t>(random());
    return bytes;
}

class EveryWrapping : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Inflate, EveryWrapping, testing::Values(gzipWindowBits, zlibWindowBits, rawDeflateWindowBits));

TEST_P(EveryWrapping, GivesBackWhatWasCompressed) {
    for (std::size_t size : {1u, 4096u, 5000u, 300000u, 3000000u}) {
        for (bool compressible : {true, false}) {
            auto original = sampleBytes(size, compressible);
            EXPECT_EQ(inflateBytes(deflateBytes(original, GetParam()), GetParam()), original) << size;
        }
    }
}

TEST_P(EveryWrapping, OutputStopsAtTheLimit) {
    const std::vector<std::uint8_t> zeros(8 << 20, 0); // deflates to about 8 KB
    const auto compressed = deflateBytes(zeros, GetParam(), 9);
    for (std::size_t limit : {std::size_t(1), std::size_t(100000), std::size_t(1) << 20}) {
        EXPECT_EQ(inflateAtMost(compressed, GetParam(), limit).size(), limit);
    }
    EXPECT_EQ(inflateAtMost(compressed, GetParam(), zeros.size() + 1), zeros);
}

TEST_P(EveryWrapping, EmptyOrForeignInputGivesNothing) {
    EXPECT_TRUE(inflateBytes({}, GetParam()).empty());
    std::vector<std::uint8_t> foreign{0xFF, 0xFF, 0xFF, 0xFF}; // reserved block type for raw deflate
    EXPECT_TRUE(inflateBytes(foreign, GetParam()).empty());
}

TEST_P(EveryWrapping, BytesAfterTheStreamAreIgnored) {
    auto original = sampleBytes(10000, true);
    auto compressed = deflateBytes(original, GetParam());
    compressed.insert(compressed.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(inflateBytes(compressed, GetParam()), original);
}

// Damaged data gives what zlib inflates before the damage, whichever path decodes it.
TEST_P(EveryWrapping, DamagedDataGivesWhatZlibGives) {
    auto original = sampleBytes(200000, true);
    auto compressed = deflateBytes(original, GetParam());
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        auto damaged = compressed;
        if (round % 2) damaged.resize(random() % damaged.size());
        else damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        auto result = inflateBytes(damaged, GetParam());
        EXPECT_EQ(result, inflateStreaming(damaged, GetParam())) << round;
        if (round % 2) {
            ASSERT_LE(result.size(), original.size());
            EXPECT_TRUE(std::equal(result.begin(), result.end(), original.begin())) << "a cut gives a prefix";
        }
    }
}

} // namespace
