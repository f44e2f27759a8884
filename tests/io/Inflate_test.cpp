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

// Both paths must give the same status and bytes; returns the fast path's answer.
Inflated inflateBothWays(VectorView input, int windowBits, std::size_t limit = inflateLimit) {
    Inflated fast = inflateWithStatus(input, windowBits, limit);
    Inflated streaming = inflateStreamingWithStatus(input, windowBits, limit);
    EXPECT_EQ(fast.status, streaming.status);
    EXPECT_EQ(fast.bytes, streaming.bytes);
    return fast;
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

TEST_P(EveryWrapping, OutputBeyondTheLimitGivesNothing) {
    const std::vector<std::uint8_t> zeros(8 << 20, 0); // deflates to about 8 KB
    const auto compressed = deflateBytes(zeros, GetParam(), 9);
    for (std::size_t limit : {std::size_t(1), std::size_t(100000), std::size_t(1) << 20}) {
        EXPECT_TRUE(inflateBytes(compressed, GetParam(), limit).empty()) << limit;
        EXPECT_TRUE(inflateStreaming(compressed, GetParam(), limit).empty()) << limit;
    }
    EXPECT_EQ(inflateBytes(compressed, GetParam(), zeros.size() + 1), zeros);
}

TEST_P(EveryWrapping, EmptyOrForeignInputGivesNothing) {
    EXPECT_TRUE(inflateBytes({}, GetParam()).empty());
    std::vector<std::uint8_t> foreign{0xFF, 0xFF, 0xFF, 0xFF}; // reserved block type for raw deflate
    EXPECT_TRUE(inflateBytes(foreign, GetParam()).empty());
    EXPECT_EQ(inflateBothWays(foreign, GetParam()).status, InflateStatus::Damaged);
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
        auto result = inflateBothWays(damaged, GetParam());
        if (round % 2) {
            ASSERT_LE(result.bytes.size(), original.size());
            EXPECT_TRUE(std::equal(result.bytes.begin(), result.bytes.end(), original.begin())) << "a cut gives a prefix";
        }
    }
}

// The limit is on the content: exactly `limit` bytes are read whole, one more is refused
// with nothing, whether the data says its size (gzip) or not.
TEST_P(EveryWrapping, ContentLongerThanTheLimitGivesNothing) {
    constexpr std::size_t limit = 100000;
    for (bool compressible : {true, false}) {
        auto fits = sampleBytes(limit, compressible);
        auto full = inflateBothWays(deflateBytes(fits, GetParam()), GetParam(), limit);
        EXPECT_EQ(full.status, InflateStatus::Complete);
        EXPECT_EQ(full.bytes, fits);

        auto over = inflateBothWays(deflateBytes(sampleBytes(limit + 1, compressible), GetParam()), GetParam(), limit);
        EXPECT_EQ(over.status, InflateStatus::TooLarge);
        EXPECT_TRUE(over.bytes.empty());
    }
}

// One inflater over a run of inputs, its room growing past the limit and shrinking back
// below it, answers each as inflateWithStatus does: whole, damaged, over the limit.
TEST_P(EveryWrapping, BlockInflaterAnswersEachInputAsTheSinglePathDoes) {
    constexpr std::size_t limit = 300000;
    std::vector<std::vector<std::uint8_t>> inputs;
    for (std::size_t size : {10, 70000, 5000, 250000, 300001, 120, 300000})
        inputs.push_back(deflateBytes(sampleBytes(size, size % 2 == 0), GetParam()));
    inputs.insert(inputs.begin() + 3, std::vector<std::uint8_t>(inputs[1].begin(), inputs[1].begin() + 900));
    inputs.insert(inputs.begin() + 5, std::vector<std::uint8_t>{});
    BlockInflater inflater;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Inflated expected = inflateWithStatus(inputs[i], GetParam(), limit);
        VectorView content;
        EXPECT_EQ(inflater.inflate(inputs[i], GetParam(), limit, content), expected.status) << i;
        EXPECT_EQ(std::vector<std::uint8_t>(content.begin(), content.end()), expected.bytes) << i;
    }
}

// A few KB of zeros that inflate past the default limit are refused without ever holding
// all of them.
TEST(Inflate, ABombStopsAtTheDefaultLimit) {
    auto bomb = deflateBytes(std::vector<std::uint8_t>(inflateLimit + 4096, 0), zlibWindowBits);
    ASSERT_LT(bomb.size(), 64u * 1024);
    auto result = inflateBothWays(bomb, zlibWindowBits);
    EXPECT_EQ(result.status, InflateStatus::TooLarge);
    EXPECT_TRUE(inflateBytes(bomb, zlibWindowBits).empty());
}

} // namespace
